#pragma once

// The real file system with some answers staged: volume figures, directory
// attributes for chosen paths, and a hook that runs on every lstat (to act
// at a known point of a walk).

#include <functional>
#include <map>
#include <string>

#include "qv/fs/LinuxFileSystem.h"

namespace qv::testsupport {

class StagedFileSystem : public fs::LinuxFileSystem {
public:
    // Staged volumes answer statfs; every other path fails with ENOENT, as on a system without them.
    std::map<std::string, fs::VolumeStatus> volumes;
    // Staged answers of getattrlist for their paths, attributes or an error.
    std::map<std::string, core::Result<fs::DirectoryAttributes>> attributes;
    std::function<void(const std::string&)> onLstat;

    core::Result<fs::VolumeStatus> statfs(const std::string& path) override;
    core::Result<void> lstat(const std::string& path, fs::FileStatus& info) override;
    core::Result<fs::DirectoryAttributes> getattrlist(const std::string& path) override;
};

// A volume whose used space is usedUnits 512-byte units.
fs::VolumeStatus volumeWithUsedUnits(std::uint64_t usedUnits);

}  // namespace qv::testsupport
