#include "StagedFileSystem.h"

namespace qv::testsupport {

std::optional<filesystem::VolumeStatus> StagedFileSystem::statfs(const std::string& path) {
    auto staged = volumes.find(path);
    if (staged == volumes.end()) {
        return std::nullopt;
    }
    return staged->second;
}

bool StagedFileSystem::lstat(const std::string& path, filesystem::FileStatus& info) {
    if (onLstat) {
        onLstat(path);
    }
    return LinuxFileSystem::lstat(path, info);
}

std::optional<filesystem::DirectoryAttributes> StagedFileSystem::getattrlist(const std::string& path) {
    auto staged = attributes.find(path);
    return staged == attributes.end() ? LinuxFileSystem::getattrlist(path) : staged->second;
}

filesystem::VolumeStatus volumeWithUsedUnits(std::uint64_t usedUnits) {
    filesystem::VolumeStatus volume;
    volume.blockSize = 512;
    volume.freeBlocks = 1000;
    volume.totalBlocks = usedUnits + volume.freeBlocks;
    volume.typeName = "stagedfs";
    volume.mountedFrom = "/dev/staged";
    return volume;
}

}  // namespace qv::testsupport
