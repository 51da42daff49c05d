/*
 * Reads and writes whole files through POSIX descriptors and reports failures as errors that carry
 * the errno value. The path functions open a descriptor, pass it to the readAll or writeAll loop,
 * and put the path into the message if that loop fails. The loops accept short transfers and start
 * again after an interrupting signal, so a success means that all the bytes were moved.
 */
#include "qv/core/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "qv/core/Format.h"

namespace qv::core {
namespace {

constexpr std::size_t unsizedStart = 64 * 1024;

Error lastError(std::string_view what) { return posixError(errno, what); }

}  // namespace

Error posixError(int code, std::string_view what) {
    char buffer[256];
    // The GNU strerror_r returns the text, in buffer or in static storage.
    const char* text = strerror_r(code, buffer, sizeof buffer);
    return Error(POSIXErrorDomain, code, format("%@: %s", what, text));
}

// Descriptors are opened close-on-exec, so a program started later does not inherit them. The mode
// matters only when the flags let open create a file.
Result<UniqueFd> openFile(const std::string& path, int flags, unsigned mode) {
    int descriptor;
    do descriptor = ::open(path.c_str(), flags | O_CLOEXEC, static_cast<mode_t>(mode));
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) return failure(lastError(format("Failed to open %@", path)));
    return UniqueFd(descriptor);
}

Result<Data> readAll(int descriptor) {
    struct stat status{};
    if (::fstat(descriptor, &status) != 0) return failure(lastError("Failed to read"));
    if (S_ISDIR(status.st_mode)) {
        // Opening a directory for reading succeeds, so it is caught here. errno is set by hand
        // because lastError takes its code from there.
        errno = EISDIR;
        return failure(lastError("Failed to read"));
    }
    // Sized from the file with one byte more, so the read that finds the end has room and a
    // file that keeps its size is never copied by a regrow. The size is only a hint: a file that
    // grows meanwhile, or has none, doubles the buffer as it fills.
    const off_t offset = ::lseek(descriptor, 0, SEEK_CUR);
    const bool sized = S_ISREG(status.st_mode) && status.st_size > 0;
    // A 1000-byte file at offset 200 leaves 800, hence a buffer of 801. A failed seek (-1), or an
    // offset at or past the end, counts as 0 and the full size is used.
    const std::size_t remaining =
        sized ? static_cast<std::size_t>(status.st_size - (offset > 0 && offset < status.st_size ? offset : 0)) : 0;
    Data bytes(sized ? remaining + 1 : unsizedStart);
    std::size_t filled = 0;
    for (;;) {
        // A full buffer has to grow before the read: asking for zero bytes returns 0, which would
        // pass for the end of the file.
        if (filled == bytes.size()) bytes.resize(bytes.size() * 2);
        const ssize_t got = ::read(descriptor, bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            return failure(lastError("Failed to read"));
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return bytes;
}

Result<Data> readFile(const std::string& path) {
    auto file = openFile(path, O_RDONLY);
    if (!file) return failure(std::move(file.error()));
    auto bytes = readAll(file->get());
    if (!bytes) {
        // The code inside the error is the errno value, so the same failure can be built again
        // with the path in its text.
        const int code = static_cast<int>(bytes.error().code());
        return failure(posixError(code, format("Failed to read %@", path)));
    }
    return bytes;
}

Result<std::string> readTextFile(const std::string& path) {
    auto bytes = readFile(path);
    if (!bytes) return failure(std::move(bytes.error()));
    return std::string(bytes->begin(), bytes->end());
}

Result<void> writeAll(int descriptor, ByteView bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return failure(lastError("Failed to write"));
        if (count == 0) {  // a write that moves nothing would never finish
            errno = EIO;
            return failure(lastError("Failed to write"));
        }
        written += static_cast<std::size_t>(count);
    }
    return {};
}

Result<void> writeAll(int descriptor, std::string_view text) {
    return writeAll(descriptor, ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

Result<void> writeFile(const std::string& path, ByteView bytes) {
    // The old content is gone once this open succeeds, so a later failure leaves only what was
    // written up to then.
    auto file = openFile(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!file) return failure(std::move(file.error()));
    if (auto written = writeAll(file->get(), bytes); !written) {
        const int code = static_cast<int>(written.error().code());
        return failure(posixError(code, format("Failed to write %@", path)));
    }
    // Some file systems report a write error only at close, so its result counts too. The
    // descriptor is released first so that it is not closed a second time.
    if (::close(file->release()) != 0) return failure(lastError(format("Failed to write %@", path)));
    return {};
}

}  // namespace qv::core
