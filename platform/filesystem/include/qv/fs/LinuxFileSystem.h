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
// - getattrlist right after lstat of the same directory answers from that
//   lstat's statx record instead of asking again.
// - lstat, opendir and getattrlist look a path up from a handle on its parent
//   directory, kept from one call to the next, so the entries of a directory
//   cost one name lookup each however deep the directory lies.

#include <sys/stat.h>

#include "qv/fs/FileSystem.h"

namespace qv::fs {

class ParentDirectoryCache;

class LinuxFileSystem : public FileSystem {
public:
    LinuxFileSystem();
    ~LinuxFileSystem() override;

    core::Result<VolumeStatus> statfs(const std::string& path) override;
    core::Result<void> lstat(const std::string& path, FileStatus& info) override;
    core::Result<std::unique_ptr<DirectoryReader>> opendir(const std::string& path) override;
    core::Result<DirectoryAttributes> getattrlist(const std::string& path) override;
    bool isFilePackageAtPath(const std::string& path) override;

private:
    std::unique_ptr<ParentDirectoryCache> myParentCache;
    std::string myLastDirectory;  // the directory myLastStatus describes, if lstat's last answer was one
    struct statx myLastStatus {};
};

}  // namespace qv::fs
