/*
 * Opens directories for listing and takes the identity or change marks by which two look-ups can
 * be compared; marksAt() leaves checking and converting its answer to marksFrom().
 */
#include "ListedDirectory.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace qv::fs {

int openDirectoryForListing(const std::string& path) {
    int descriptor;
    do {
        // O_NOFOLLOW refuses a link only as the last part of path; links in earlier parts are
        // still followed.
        descriptor = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

std::optional<FileIdentity> identityOf(int descriptor) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        return std::nullopt;
    }
    return FileIdentity{status.st_dev, status.st_ino};
}

std::optional<DirectoryMarks> marksFrom(const struct statx& status) {
    constexpr unsigned needed = STATX_INO | STATX_MTIME | STATX_CTIME;
    // A file system may leave fields out, and those must not pass for real marks.
    if ((status.stx_mask & needed) != needed) {
        return std::nullopt;
    }
    constexpr std::int64_t perSecond = 1'000'000'000;
    // 2 s and 5 ns become 2'000'000'005.
    return DirectoryMarks{status.stx_ino, status.stx_mtime.tv_sec * perSecond + status.stx_mtime.tv_nsec,
                          status.stx_ctime.tv_sec * perSecond + status.stx_ctime.tv_nsec};
}

std::optional<DirectoryMarks> marksAt(const std::string& path) {
    struct statx status {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_INO | STATX_MTIME | STATX_CTIME,
                &status) != 0) {
        return std::nullopt;
    }
    return marksFrom(status);
}

}  // namespace qv::fs
