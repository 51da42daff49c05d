#pragma once

// The file-system and volume answers the storage walk needs, behind one
// interface. LinuxFileSystem gives the real answers; tests derive from it to
// stage what a temporary directory cannot show (a mount point below the root,
// a directory link count above 1, a known volume size).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "qv/core/Error.h"

namespace qv::fs {

// What statfs tells of the volume that holds a path.
struct VolumeStatus {
    std::uint32_t blockSize = 0;  // fundamental block size, the unit of the block counts
    std::uint64_t totalBlocks = 0;
    std::uint64_t freeBlocks = 0;  // raw free count, blocks reserved for the superuser included
    std::string typeName;          // "ext4", "tmpfs", ...
    std::string mountedFrom;       // the device or source mounted there
};

// The part of a file's status the walk reads. One record is reused for the
// whole walk, so lstat fills a caller's record instead of returning one.
struct FileStatus {
    std::uint32_t mode = 0;  // type bits and permissions
    std::uint64_t linkCount = 0;
    std::uint64_t inode = 0;
    std::uint64_t blocks = 0;  // allocated 512-byte blocks
};

constexpr std::uint32_t fileTypeMask = 0xF000;
constexpr std::uint32_t directoryType = 0x4000;
constexpr std::uint32_t regularFileType = 0x8000;

// The directory attribute reply: data length, file identifier, directory link
// count and mount status, in that order, 20 bytes when complete.
struct DirectoryAttributes {
    static constexpr std::uint32_t completeLength = 20;
    static constexpr std::uint32_t mountPointBit = 0x1;  // set: the directory is a mount point

    std::uint32_t length = completeLength;
    std::uint64_t fileID = 0;
    std::uint32_t linkCount = 1;
    std::uint32_t mountStatus = 0;
};

// The names in one open directory, in the order the file system gives them,
// "." and ".." included. The directory is closed when the reader goes away.
class DirectoryReader {
public:
    virtual ~DirectoryReader() = default;
    // The next name, none at the end of the directory, or the error that
    // stopped the listing. The view is valid until the next call.
    virtual core::Result<std::optional<std::string_view>> readEntry() = 0;
};

// A run of regular files with one link, taken at once: how many, and their
// allocated blocks together.
struct PlainFiles {
    std::size_t count = 0;
    std::uint64_t blocks = 0;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Paths are NUL-terminated byte strings, used unchanged. Failures carry
    // the errno value in the POSIX domain.
    virtual core::Result<VolumeStatus> statfs(const std::string& path) = 0;
    // Status without following a final symbolic link, into info (left as it
    // was on failure).
    virtual core::Result<void> lstat(const std::string& path, FileStatus& info) = 0;
    virtual core::Result<std::unique_ptr<DirectoryReader>> opendir(const std::string& path) = 0;
    // Asked only of paths that lstat reported as directories.
    virtual core::Result<DirectoryAttributes> getattrlist(const std::string& path) = 0;
    // Whether the directory at path is shown to users as one file (a bundle).
    virtual bool isFilePackageAtPath(const std::string& path) = 0;
    // The walk, in a directory it entered, is about to look up the entry at
    // path and then those listed after it. A file system that has looked
    // them up already may answer for a run of them at once: the regular
    // files with one link (which need no decision in walk order) from path
    // on, as many as follow one another, at most maxEntries of them and at
    // most maxBlocks blocks together. The walk does not ask about those
    // again. None (the default): the walk asks about path itself.
    virtual PlainFiles takePlainFiles(const std::string& path, std::size_t maxEntries, std::uint64_t maxBlocks) {
        (void)path, (void)maxEntries, (void)maxBlocks;
        return {};
    }
    // The walk is over, finished or cancelled: a file system that works ahead
    // of it stops, so that what is left to do (the cancel marker) does not
    // wait for a core. Questions asked afterwards are still answered.
    virtual void endWalk() {}
};

}  // namespace qv::fs
