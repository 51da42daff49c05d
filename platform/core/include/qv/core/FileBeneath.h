#pragma once

// Opening files named relative to a folder so that what is opened lies inside it: the name has
// no ".." component and is not absolute, and the kernel resolves it beneath the folder, so no
// link leads out of it either (a link that stays inside is followed). Only regular files are
// opened for reading, and without blocking: a FIFO, device, socket or directory behind the name
// is refused before any read. For folders whose contents come from outside, such as a document
// bundle's pages.

#include <cstdint>
#include <string>
#include <string_view>

#include "qv/core/Error.h"
#include "qv/core/Export.h"
#include "qv/core/UniqueFd.h"

namespace qv::core {

// What fstat said about an opened file: enough to tell later whether it is still the same.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;  // st_mtim since the epoch
    bool isDirectory = false;
    bool operator==(const FileIdentity&) const = default;
};

struct FileBeneath {
    UniqueFd descriptor;
    FileIdentity identity;
};

// The folder itself, opened for use as the root of the calls below.
QV_CORE_EXPORT Result<UniqueFd> openFolder(const std::string& path);

// True when relative could name something beneath a folder at all: not empty, not absolute, no
// ".." component. Checked by every call below before the kernel sees the name.
QV_CORE_EXPORT bool isNameBeneath(std::string_view relative);

// What relative names beneath root (a descriptor from openFolder), without opening it for
// reading: a regular file or a directory; anything else is refused (EINVAL).
QV_CORE_EXPORT Result<FileIdentity> identifyBeneath(int root, std::string_view relative);

// The regular file relative names beneath root, open for reading (O_NONBLOCK, O_NOCTTY,
// O_CLOEXEC). Refused: a name that is not beneath (EXDEV), one whose resolution would leave the
// folder (EXDEV, or ELOOP where the kernel cannot resolve beneath and links are not followed at
// all), anything but a regular file (EINVAL), a file larger than maximumSize (EFBIG).
QV_CORE_EXPORT Result<FileBeneath> openRegularFileBeneath(int root, std::string_view relative,
                                                          std::uint64_t maximumSize);

// The whole of such a file, as bytes in a string.
QV_CORE_EXPORT Result<std::string> readFileBeneath(int root, std::string_view relative, std::uint64_t maximumSize);
// The same from an open file (its size as opened, the bytes it has).
QV_CORE_EXPORT Result<std::string> readOpenedFile(const FileBeneath& file);

}  // namespace qv::core
