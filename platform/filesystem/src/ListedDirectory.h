#pragma once

// Opening a directory by its whole path for listing, as the workers and the
// walk do when they read it ahead, and telling whether two descriptors are
// of the same directory (one listed before, one opened again later), or
// still as it was when listed.

#include <cstdint>
#include <optional>
#include <string>

struct statx;

namespace qv::fs {

struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// A directory's change marks as one look-up saw them: a directory whose
// marks have moved since has had entries added, removed or renamed.
struct DirectoryMarks {
    std::uint64_t inode = 0;
    std::int64_t modified = 0;  // nanoseconds since the epoch
    std::int64_t changed = 0;
    bool operator==(const DirectoryMarks&) const = default;
};

// The directory at path as it is now, links not followed, close-on-exec;
// -1 with errno set when it cannot be opened.
int openDirectoryForListing(const std::string& path);
// The device and inode of an open file; none when fstat fails.
std::optional<FileIdentity> identityOf(int descriptor);
// The marks in a look-up that asked for STATX_INO, STATX_MTIME and STATX_CTIME; none when it did not tell them.
std::optional<DirectoryMarks> marksFrom(const struct statx& status);
// The marks of what is at path now, links not followed.
std::optional<DirectoryMarks> marksAt(const std::string& path);

}  // namespace qv::fs
