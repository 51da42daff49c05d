#pragma once

// The real file-system answers on Linux.
//
// - statfs: Linux's statfs names neither the file-system type nor what is
//   mounted, so both come from /proc/self/mountinfo (MountTable). The block
//   size reported is f_frsize, the unit f_blocks and f_bfree are counted in.
// - getattrlist: the file identifier is the inode number. Linux has no hard
//   links to directories, so the directory link count is always 1 (st_nlink
//   counts subdirectories and means something else). The mount status comes
//   from statx's mount-root attribute, or, where the kernel or file system
//   does not report it, from comparing the directory with its parent.
// - opendir: getdents64 into a buffer of our own, with O_NOFOLLOW so that a
//   directory swapped for a symbolic link after lstat is not entered.

#include "filesystem/FileSystem.h"

namespace filesystem {

class LinuxFileSystem : public FileSystem {
public:
    std::optional<VolumeStatus> statfs(const std::string& path) override;
    bool lstat(const std::string& path, FileStatus& info) override;
    std::unique_ptr<DirectoryReader> opendir(const std::string& path) override;
    std::optional<DirectoryAttributes> getattrlist(const std::string& path) override;
    bool isFilePackageAtPath(const std::string& path) override;
};

}  // namespace filesystem
