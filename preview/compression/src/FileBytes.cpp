#include "compression/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace qv::preview {
namespace {

constexpr std::size_t kUnsizedStart = 64 * 1024;

// Closes on every path without disturbing the errno a failure left.
struct FileDescriptor {
    int fd;
    ~FileDescriptor() {
        if (fd < 0) return;
        const int saved = errno;
        ::close(fd);
        errno = saved;
    }
};

}  // namespace

std::optional<Bytes> readFileBytes(const std::filesystem::path& path) {
    const FileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) return std::nullopt;
    struct stat status {};
    if (::fstat(file.fd, &status) != 0) return std::nullopt;

    // Sized from the file with one byte more, so the read that finds the end has room and a
    // file that keeps its size is never copied by a regrow. The size is only a hint: a file
    // that grows meanwhile, or has none, doubles the buffer as it fills.
    Bytes bytes(S_ISREG(status.st_mode) ? static_cast<std::size_t>(status.st_size) + 1 : kUnsizedStart);
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) bytes.resize(bytes.size() * 2);
        const ssize_t got = ::read(file.fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return bytes;
}

}  // namespace qv::preview
