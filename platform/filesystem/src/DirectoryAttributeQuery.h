#pragma once

#include <optional>
#include <string>

#include "filesystem/FileSystem.h"

namespace filesystem {

// The directory attribute query on Linux (see LinuxFileSystem.h).
std::optional<DirectoryAttributes> queryDirectoryAttributes(const std::string& path);

// For kernels or file systems that do not report the mount-root attribute:
// a directory is the root of a mount when its parent lies on another mount,
// or when it is its own parent.
bool isMountRootByParent(const std::string& path);

}  // namespace filesystem
