// Our compression code over files, for side-by-side timing with the standard tools:
//   preview_codec_tool ungzip IN OUT     (OUT "-" is standard output)
//   preview_codec_tool gzip IN OUT
//   preview_codec_tool crc32 IN          (prints the checksum and byte count)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include "compression/DataCompression.h"
#include "compression/QVCRC32.h"

using qv::preview::Bytes;
using qv::preview::ByteView;

namespace {

std::optional<Bytes> readAll(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat status {};
    ::fstat(fd, &status);
    Bytes bytes(static_cast<std::size_t>(status.st_size));
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        filled += static_cast<std::size_t>(got);
    }
    ::close(fd);
    bytes.resize(filled);
    return bytes;
}

bool writeAll(const char* path, ByteView bytes) {
    const bool toStdout = std::string_view(path) == "-";
    const int fd = toStdout ? STDOUT_FILENO : ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) break;
        done += static_cast<std::size_t>(put);
    }
    if (!toStdout) ::close(fd);
    return done == bytes.size();
}

int usage(const char* program) {
    std::fprintf(stderr, "usage: %s ungzip|gzip IN OUT, or %s crc32 IN\n", program, program);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage(argv[0]);
    const std::string_view command = argv[1];
    const std::optional<Bytes> input = readAll(argv[2]);
    if (!input) {
        std::fprintf(stderr, "%s: %s\n", argv[2], std::strerror(errno));
        return 1;
    }
    if (command == "crc32") {
        qv::preview::QVCRC32 crc;
        crc.addData(*input);
        std::printf("%08x %u\n", crc.value(), crc.byteCount());
        return 0;
    }
    if (argc < 4 || (command != "ungzip" && command != "gzip")) return usage(argv[0]);
    const std::optional<Bytes> output = command == "ungzip" ? qv::preview::ungzip(*input) : qv::preview::gzip(*input);
    if (!output) {
        std::fprintf(stderr, "%s: %s failed\n", argv[2], argv[1]);
        return 1;
    }
    return writeAll(argv[3], *output) ? 0 : 1;
}
