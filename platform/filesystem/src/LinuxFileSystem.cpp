/*
 * Answers the walk's file-system questions with direct Linux calls. Most paths go through the
 * parent cache, which turns them into a descriptor and a name to look up there; statfs uses the
 * whole path and the package check only its text. An lstat of a directory keeps its statx record
 * for a getattrlist of the same path, until another lstat or an opendir drops it.
 */
#include "qv/fs/LinuxFileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

#include "DirectoryAttributeQuery.h"
#include "GetdentsReader.h"
#include "ParentDirectoryCache.h"
#include "qv/core/FileIO.h"
#include "qv/fs/MountTable.h"
#include "qv/fs/PackageTypes.h"

namespace qv::fs {

LinuxFileSystem::LinuxFileSystem() : myParentCache(std::make_unique<ParentDirectoryCache>()) {}
LinuxFileSystem::~LinuxFileSystem() = default;

namespace {

// ParentDirectoryCache refuses a path as the kernel would refuse it whole.
std::unexpected<core::Error> pathTooLong(const std::string& path) {
    return core::failure(core::posixError(ENAMETOOLONG, "Failed to look up " + path));
}

}  // namespace

core::Result<VolumeStatus> LinuxFileSystem::statfs(const std::string& path) {
    struct statvfs volume {};
    if (::statvfs(path.c_str(), &volume) != 0) {
        return core::failure(core::posixError(errno, "Failed to measure the volume of " + path));
    }
    VolumeStatus status;
    // statvfs counts blocks in units of f_frsize, not f_bsize: 1000 blocks at 4096 make 4096000
    // bytes.
    status.blockSize = static_cast<std::uint32_t>(volume.f_frsize);
    status.totalBlocks = volume.f_blocks;
    status.freeBlocks = volume.f_bfree;
    // Without the mount table the figures still stand; only the names stay empty.
    if (auto mount = mountHoldingPath(path)) {
        status.typeName = std::move(mount->typeName);
        status.mountedFrom = std::move(mount->mountedFrom);
    }
    return status;
}

core::Result<void> LinuxFileSystem::lstat(const std::string& path, FileStatus& info) {
    // Cleared before anything can fail: myLastStatus is about to be overwritten, and the old path
    // must not stay paired with it.
    myLastDirectory.clear();
    auto [directoryFD, name] = myParentCache->resolve(path);
    // Compared with -1 exactly, because AT_FDCWD is negative too and is a valid base for a lookup.
    if (directoryFD == -1) {
        return pathTooLong(path);
    }
    struct statx& status = myLastStatus;
    constexpr unsigned wanted = STATX_TYPE | STATX_MODE | STATX_NLINK | STATX_INO | STATX_BLOCKS;
    if (::statx(directoryFD, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, wanted, &status) != 0) {
        return core::failure(core::posixError(errno, "Failed to look up " + path));
    }
    info.mode = status.stx_mode;
    info.linkCount = status.stx_nlink;
    info.inode = status.stx_ino;
    info.blocks = status.stx_blocks;
    if (S_ISDIR(status.stx_mode)) {
        myLastDirectory = path;  // its attribute query comes next and needs no second look
    }
    return {};
}

core::Result<std::unique_ptr<DirectoryReader>> LinuxFileSystem::opendir(const std::string& path) {
    myLastDirectory.clear();
    auto [directoryFD, name] = myParentCache->resolve(path);
    if (directoryFD == -1) {
        return pathTooLong(path);
    }
    // With O_NOFOLLOW, a directory replaced by a symbolic link since its lstat fails to open
    // instead of leading the listing elsewhere.
    core::UniqueFd directory(::openat(directoryFD, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!directory) {
        return core::failure(core::posixError(errno, "Failed to open the directory " + path));
    }
    return std::make_unique<GetdentsReader>(std::move(directory));
}

core::Result<DirectoryAttributes> LinuxFileSystem::getattrlist(const std::string& path) {
    if (!myLastDirectory.empty() && path == myLastDirectory) {
        // The record serves one query; asking again for the same path goes back to the kernel.
        myLastDirectory.clear();
        return directoryAttributesFrom(myLastStatus, path);
    }
    auto [directoryFD, name] = myParentCache->resolve(path);
    if (directoryFD == -1) {
        return pathTooLong(path);
    }
    return queryDirectoryAttributes(directoryFD, name, path);
}

bool LinuxFileSystem::isFilePackageAtPath(const std::string& path) { return hasPackageExtension(path); }

}  // namespace qv::fs
