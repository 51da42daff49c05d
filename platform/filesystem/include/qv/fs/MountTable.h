#pragma once

// Lookups in the kernel's table of mounts (/proc/self/mountinfo).

#include <cstdint>
#include <string>
#include <string_view>

#include "qv/core/Error.h"

namespace qv::fs {

struct MountEntry {
    std::uint64_t mountID = 0;
    unsigned deviceMajor = 0;
    unsigned deviceMinor = 0;
    std::string mountPoint;
    std::string typeName;
    std::string mountedFrom;
};

// One line of mountinfo, with the octal escapes (\040 for a blank and so on)
// undone; EINVAL when the line is malformed.
core::Result<MountEntry> parseMountInfoLine(std::string_view line);

// The mount that holds path (symbolic links followed, as statfs does): found
// by the mount identifier where the kernel gives one, else by device number,
// the last matching mount winning as it covers the earlier ones. ENOENT when
// no mount in the table matches.
core::Result<MountEntry> mountHoldingPath(const std::string& path);

}  // namespace qv::fs
