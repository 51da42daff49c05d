/*
 * Opens, identifies and reads files named relative to an open folder descriptor, refusing a name
 * that would lead out of that folder. A name is checked as text first, then resolved by openat2
 * or, where that call is unavailable, by a walk that opens one component at a time. Opening a
 * regular file resolves the name twice, once to look and once to read, and accepts the result only
 * if both reached the same inode on the same device. The size recorded at opening then caps what
 * is read.
 */
#include "qv/core/FileBeneath.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "qv/core/FileIO.h"
#include "qv/core/Format.h"
#include "FileRefusals.h"

namespace qv::core {
namespace {

// openat2 came with Linux 5.6; a kernel or sandbox without it answers ENOSYS (some seccomp
// filters EPERM), and from then on the walk below stands in.
std::atomic<bool> kernelResolvesBeneath{true};

int openat2Beneath(int root, const char* relative, int flags) {
    open_how how{};
    how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC);
    // Links are still followed here as long as they stay under root; an absolute link, or one that
    // climbs out, fails with EXDEV.
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    for (;;) {
        const long result = ::syscall(SYS_openat2, root, relative, &how, sizeof how);
        if (result >= 0) return static_cast<int>(result);
        // EAGAIN means a rename or mount during the lookup kept the kernel from proving that a
        // ".." stayed inside. Such a ".." can only come from a link's target, since isNameBeneath
        // refuses it in the name.
        if (errno == EINTR || errno == EAGAIN) continue;
        return -1;
    }
}

// Component by component, no link followed at all: stricter than the kernel's rule, never looser.
int walkBeneath(int root, std::string_view relative, int flags) {
    // Owns the folder reached so far; root is only borrowed through at and is never closed here.
    UniqueFd current;
    int at = root;
    std::size_t start = 0;
    for (;;) {
        const auto slash = relative.find('/', start);
        const bool last = slash == std::string_view::npos;
        const std::string part(relative.substr(start, last ? std::string_view::npos : slash - start));
        start = last ? relative.size() : slash + 1;
        if (!last && (part.empty() || part == ".")) continue;
        if (last) {
            // A trailing slash demands a folder: for "docs/" the walk enters docs and then opens
            // "." there.
            const char* name = part.empty() ? "." : part.c_str();
            int fd;
            // With O_PATH, O_NOFOLLOW yields a descriptor for the link itself instead of failing;
            // identityOf then refuses it as neither file nor folder.
            do fd = ::openat(at, name, flags | O_NOFOLLOW | O_CLOEXEC);
            while (fd < 0 && errno == EINTR);
            return fd;
        }
        const int next = ::openat(at, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // The errno of openat survives the closing of current, because UniqueFd restores it, so
        // resolveBeneath can report it.
        if (next < 0) return -1;
        current.reset(next);
        at = current.get();
    }
}

Result<UniqueFd> resolveBeneath(int root, std::string_view relative, int flags) {
    // EXDEV is also what the kernel answers for an escape, so both refusals carry one code.
    if (!isNameBeneath(relative))
        return failure(Error(POSIXErrorDomain, EXDEV,
                             format("%@: %@", std::string(relative), std::string("not inside the folder"))));
    // The copy supplies the terminating NUL the system calls need; isNameBeneath has ruled out an
    // inner NUL that would cut the name short.
    const std::string name(relative);
    int fd = -1;
    if (kernelResolvesBeneath.load(std::memory_order_relaxed)) {
        fd = openat2Beneath(root, name.c_str(), flags);
        if (fd < 0 && (errno == ENOSYS || errno == EPERM)) {
            kernelResolvesBeneath.store(false, std::memory_order_relaxed);
        }
    }
    if (!kernelResolvesBeneath.load(std::memory_order_relaxed)) fd = walkBeneath(root, name, flags);
    if (fd < 0) return failure(posixError(errno, format("Failed to open %@", name)));
    return UniqueFd(fd);
}

Result<FileIdentity> identityOf(int fd, std::string_view relative) {
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return failure(posixError(errno, format("Failed to open %@", std::string(relative))));
    if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
        return failure(notARegularFile(relative));
    }
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
                        static_cast<std::uint64_t>(status.st_size),
                        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec,
                        S_ISDIR(status.st_mode)};
}

}  // namespace

Result<UniqueFd> openFolder(const std::string& path) { return openFile(path, O_PATH | O_DIRECTORY); }

// Compares whole components: "a/../b" and even "a/.." are refused, while "..a" and "a..b" pass.
bool isNameBeneath(std::string_view relative) {
    if (relative.empty() || relative.front() == '/') return false;
    if (relative.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    for (;;) {
        const auto slash = relative.find('/', start);
        if (relative.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start) == "..")
            return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

Result<FileIdentity> identifyBeneath(int root, std::string_view relative) {
    auto path = resolveBeneath(root, relative, O_PATH);
    if (!path) return failure(std::move(path.error()));
    return identityOf(path->get(), relative);
}

Result<FileBeneath> openRegularFileBeneath(int root, std::string_view relative, std::uint64_t maximumSize) {
    // Looked at through an O_PATH descriptor first, which opens nothing: a device must already
    // be known for what it is before open() could have an effect on it.
    auto looked = identifyBeneath(root, relative);
    if (!looked) return failure(std::move(looked.error()));
    if (looked->isDirectory) return failure(notARegularFile(relative));
    if (looked->size > maximumSize) {
        return failure(fileTooLarge(relative, maximumSize));
    }
    // Should the name now lead to a FIFO, O_NONBLOCK keeps open() from waiting for a writer;
    // O_NOCTTY keeps a terminal from becoming the controlling one.
    auto opened = resolveBeneath(root, relative, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (!opened) return failure(std::move(opened.error()));
    auto identity = identityOf(opened->get(), relative);
    if (!identity) return failure(std::move(identity.error()));
    // The name may have been pointed elsewhere between the two looks: judge what was opened.
    if (identity->isDirectory || identity->device != looked->device || identity->inode != looked->inode) {
        return failure(notARegularFile(relative));
    }
    // The same inode may have grown since the first look, so the limit is applied again.
    if (identity->size > maximumSize) {
        return failure(fileTooLarge(relative, maximumSize));
    }
    return FileBeneath{std::move(*opened), *identity};
}

// Reads by explicit offset, so the descriptor's own position stays put and the file can be read
// again from the start.
Result<std::string> readOpenedFile(const FileBeneath& file) {
    std::string bytes(static_cast<std::size_t>(file.identity.size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got =
            ::pread(file.descriptor.get(), bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return failure(posixError(errno, "Failed to read"));
        if (got == 0) break;  // shrank since it was opened: what it has
        done += static_cast<std::size_t>(got);
    }
    // Drops the unused zero fill: a recorded size of 10 with only 7 bytes left gives a 7-byte
    // string.
    bytes.resize(done);
    return bytes;
}

Result<std::string> readFileBeneath(int root, std::string_view relative, std::uint64_t maximumSize) {
    auto file = openRegularFileBeneath(root, relative, maximumSize);
    if (!file) return failure(std::move(file.error()));
    return readOpenedFile(*file);
}

}  // namespace qv::core
