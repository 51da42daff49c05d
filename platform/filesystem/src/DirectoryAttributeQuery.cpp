/*
 * Answers a directory's inode, link count and mount-root state from a statx record. The query by
 * descriptor and name fetches the record and passes it to the conversion, which can also be called
 * with a record already at hand. Where the record does not report the mount-root attribute, the
 * conversion goes back to the path and compares the directory with its parent.
 */
#include "DirectoryAttributeQuery.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "qv/core/FileIO.h"

namespace qv::fs {
namespace {

bool statxNoFollow(const std::string& path, unsigned mask, struct statx& status) {
    return ::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, mask, &status) == 0;
}

bool differsFromParent(const std::string& path, const struct statx& self) {
    struct statx parent {};
    if (::statx(AT_FDCWD, (path + "/..").c_str(), AT_NO_AUTOMOUNT, STATX_INO | STATX_MNT_ID, &parent) != 0) {
        // A parent that cannot be looked up counts as no sign of a mount.
        return false;
    }
    // Mount IDs also tell a bind mount within one file system apart, which device numbers cannot.
    if ((self.stx_mask & STATX_MNT_ID) && (parent.stx_mask & STATX_MNT_ID)) {
        if (self.stx_mnt_id != parent.stx_mnt_id) {
            return true;
        }
    } else if (self.stx_dev_major != parent.stx_dev_major || self.stx_dev_minor != parent.stx_dev_minor) {
        return true;
    }
    // "/.." leads back to "/", so the root directory shows the same inode and device on both
    // sides.
    return self.stx_ino == parent.stx_ino && self.stx_dev_major == parent.stx_dev_major &&
           self.stx_dev_minor == parent.stx_dev_minor;
}

}  // namespace

bool isMountRootByParent(const std::string& path) {
    struct statx self {};
    return statxNoFollow(path, STATX_INO | STATX_MNT_ID, self) && differsFromParent(path, self);
}

core::Result<DirectoryAttributes> queryDirectoryAttributes(int directoryFD, const char* name, const std::string& path) {
    struct statx status {};
    if (::statx(directoryFD, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_INO, &status) != 0) {
        return core::failure(core::posixError(errno, "Failed to query the attributes of " + path));
    }
    return directoryAttributesFrom(status, path);
}

DirectoryAttributes directoryAttributesFrom(const struct statx& status, const std::string& path) {
    DirectoryAttributes attributes;
    attributes.fileID = status.stx_ino;
    // No directory is ever hard-linked on Linux.
    attributes.linkCount = 1;
    // A clear attribute bit means "no" only when the mask says the bit is reported.
    const bool mountRoot = (status.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT)
                               ? (status.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0
                               : isMountRootByParent(path);
    attributes.mountStatus = mountRoot ? DirectoryAttributes::mountPointBit : 0;
    return attributes;
}

}  // namespace qv::fs
