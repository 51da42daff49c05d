#pragma once

// Opening a directory by its whole path for listing, as the workers and the
// walk do when they read it ahead, and telling whether two descriptors are
// of the same directory (one listed before, one opened again later).

#include <cstdint>
#include <optional>
#include <string>

namespace qv::fs {

struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The directory at path as it is now, links not followed, close-on-exec;
// -1 with errno set when it cannot be opened.
int openDirectoryForListing(const std::string& path);
// The device and inode of an open file; none when fstat fails.
std::optional<FileIdentity> identityOf(int descriptor);

}  // namespace qv::fs
