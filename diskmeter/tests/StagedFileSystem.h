#pragma once

// The real file system with some answers staged: volume figures, directory
// attributes for chosen paths, and a hook that runs on every lstat (to act
// at a known point of a walk).

#include <functional>
#include <map>
#include <string>

#include "filesystem/LinuxFileSystem.h"

namespace qv::testsupport {

class StagedFileSystem : public filesystem::LinuxFileSystem {
public:
    // Staged volumes answer statfs; every other path fails, as on a system without them.
    std::map<std::string, filesystem::VolumeStatus> volumes;
    // Staged attributes answer getattrlist for their paths; none stands for a failed query.
    std::map<std::string, std::optional<filesystem::DirectoryAttributes>> attributes;
    std::function<void(const std::string&)> onLstat;

    std::optional<filesystem::VolumeStatus> statfs(const std::string& path) override;
    bool lstat(const std::string& path, filesystem::FileStatus& info) override;
    std::optional<filesystem::DirectoryAttributes> getattrlist(const std::string& path) override;
};

// A volume whose used space is usedUnits 512-byte units.
filesystem::VolumeStatus volumeWithUsedUnits(std::uint64_t usedUnits);

}  // namespace qv::testsupport
