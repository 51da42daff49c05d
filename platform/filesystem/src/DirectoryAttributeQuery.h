#pragma once

#include <sys/stat.h>

#include <string>

#include "qv/fs/FileSystem.h"

namespace qv::fs {

// The directory attribute query on Linux (see LinuxFileSystem.h), for the
// directory name inside directoryFD, which path names as a whole.
core::Result<DirectoryAttributes> queryDirectoryAttributes(int directoryFD, const char* name, const std::string& path);

// The same answers from a statx record of the directory already at hand
// (with at least STATX_INO).
DirectoryAttributes directoryAttributesFrom(const struct statx& status, const std::string& path);

// For kernels or file systems that do not report the mount-root attribute:
// a directory is the root of a mount when its parent lies on another mount,
// or when it is its own parent.
bool isMountRootByParent(const std::string& path);

}  // namespace qv::fs
