#pragma once

// The mounted file systems that hold storage, as a disk-usage view lists them: every mount of
// the kernel's table (/proc/self/mountinfo) with its figures from statfs, leaving out pseudo
// file systems (proc, sysfs, cgroups, memory-backed ones and the like, and any that reports no
// blocks), mounts of a single file, and repeated mounts of one device (the first one stays).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "qv/core/Error.h"

namespace qv::fs {

struct MountedVolume {
    std::string mountPoint;
    std::string typeName;
    std::string mountedFrom;
    std::uint64_t totalBytes = 0;
    std::uint64_t freeBytes = 0;  // free for an unprivileged user (f_bavail)
    std::uint64_t usedBytes = 0;  // total less every free block (f_bfree), as df counts it
    // Used over used-plus-free, rounded up, as df shows it (the blocks kept for root count as
    // neither).
    unsigned percentUsed() const;
};

// True for the types that never hold files of their own on a device.
bool isPseudoFileSystemType(std::string_view typeName);

// The volumes in the table's order.
core::Result<std::vector<MountedVolume>> mountedVolumes();

}  // namespace qv::fs
