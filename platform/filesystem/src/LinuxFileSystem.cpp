#include "filesystem/LinuxFileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "DirectoryAttributeQuery.h"
#include "GetdentsReader.h"
#include "filesystem/MountTable.h"
#include "filesystem/PackageTypes.h"

namespace filesystem {

std::optional<VolumeStatus> LinuxFileSystem::statfs(const std::string& path) {
    struct statvfs volume {};
    if (::statvfs(path.c_str(), &volume) != 0) {
        return std::nullopt;
    }
    VolumeStatus status;
    status.blockSize = static_cast<std::uint32_t>(volume.f_frsize);
    status.totalBlocks = volume.f_blocks;
    status.freeBlocks = volume.f_bfree;
    if (auto mount = mountHoldingPath(path)) {
        status.typeName = std::move(mount->typeName);
        status.mountedFrom = std::move(mount->mountedFrom);
    }
    return status;
}

bool LinuxFileSystem::lstat(const std::string& path, FileStatus& info) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        return false;
    }
    info.mode = status.st_mode;
    info.linkCount = status.st_nlink;
    info.inode = status.st_ino;
    info.blocks = static_cast<std::uint64_t>(status.st_blocks);
    return true;
}

std::unique_ptr<DirectoryReader> LinuxFileSystem::opendir(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    return std::make_unique<GetdentsReader>(fd);
}

std::optional<DirectoryAttributes> LinuxFileSystem::getattrlist(const std::string& path) {
    return queryDirectoryAttributes(path);
}

bool LinuxFileSystem::isFilePackageAtPath(const std::string& path) {
    return hasPackageExtension(path);
}

}  // namespace filesystem
