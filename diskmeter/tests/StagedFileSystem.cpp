/*
 * Answers file system calls from the staged maps. An unstaged path is an error in statfs but goes
 * to the real file system in getattrlist; lstat is always answered by the real one.
 */
#include "StagedFileSystem.h"

#include <cerrno>

#include "qv/core/FileIO.h"

namespace qv::testsupport {

core::Result<fs::VolumeStatus> StagedFileSystem::statfs(const std::string& path) {
    auto staged = volumes.find(path);
    if (staged == volumes.end()) {
        return core::failure(core::posixError(ENOENT, "No staged volume at " + path));
    }
    return staged->second;
}

core::Result<void> StagedFileSystem::lstat(const std::string& path, fs::FileStatus& info) {
    if (onLstat) {
        // Runs before the real call, so what the hook changes on disk already shows in this
        // answer.
        onLstat(path);
    }
    return LinuxFileSystem::lstat(path, info);
}

core::Result<fs::DirectoryAttributes> StagedFileSystem::getattrlist(const std::string& path) {
    auto staged = attributes.find(path);
    return staged == attributes.end() ? LinuxFileSystem::getattrlist(path) : staged->second;
}

fs::VolumeStatus volumeWithUsedUnits(std::uint64_t usedUnits) {
    fs::VolumeStatus volume;
    volume.blockSize = 512;
    volume.freeBlocks = 1000;
    // For 2048 used units the total is 3048, and taking off the 1000 free blocks leaves 2048.
    volume.totalBlocks = usedUnits + volume.freeBlocks;
    volume.typeName = "stagedfs";
    volume.mountedFrom = "/dev/staged";
    return volume;
}

}  // namespace qv::testsupport
