#include "filesystem/LinuxFileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "DirectoryAttributeQuery.h"
#include "GetdentsReader.h"
#include "ParentDirectoryCache.h"
#include "filesystem/MountTable.h"
#include "filesystem/PackageTypes.h"

namespace filesystem {

LinuxFileSystem::LinuxFileSystem() : myParentCache(std::make_unique<ParentDirectoryCache>()) {}
LinuxFileSystem::~LinuxFileSystem() = default;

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
    myLastDirectory.clear();
    auto [directoryFD, name] = myParentCache->resolve(path);
    struct statx& status = myLastStatus;
    constexpr unsigned wanted = STATX_TYPE | STATX_MODE | STATX_NLINK | STATX_INO | STATX_BLOCKS;
    if (directoryFD == -1 || ::statx(directoryFD, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, wanted, &status) != 0) {
        return false;
    }
    info.mode = status.stx_mode;
    info.linkCount = status.stx_nlink;
    info.inode = status.stx_ino;
    info.blocks = status.stx_blocks;
    if (S_ISDIR(status.stx_mode)) {
        myLastDirectory = path;  // its attribute query comes next and needs no second look
    }
    return true;
}

std::unique_ptr<DirectoryReader> LinuxFileSystem::opendir(const std::string& path) {
    myLastDirectory.clear();
    auto [directoryFD, name] = myParentCache->resolve(path);
    int fd = directoryFD == -1 ? -1 : ::openat(directoryFD, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    return std::make_unique<GetdentsReader>(fd);
}

std::optional<DirectoryAttributes> LinuxFileSystem::getattrlist(const std::string& path) {
    if (!myLastDirectory.empty() && path == myLastDirectory) {
        myLastDirectory.clear();
        return directoryAttributesFrom(myLastStatus, path);
    }
    auto [directoryFD, name] = myParentCache->resolve(path);
    if (directoryFD == -1) {
        return std::nullopt;
    }
    return queryDirectoryAttributes(directoryFD, name, path);
}

bool LinuxFileSystem::isFilePackageAtPath(const std::string& path) { return hasPackageExtension(path); }

}  // namespace filesystem
