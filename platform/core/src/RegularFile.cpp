#include "qv/core/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "qv/core/FileIO.h"
#include "qv/core/Format.h"
#include "FileRefusals.h"

namespace qv::core {
static_assert(NotARegularFileCode == EINVAL && FileTooLargeCode == EFBIG);

Result<RegularFile> openRegularFile(const std::string& path, std::uint64_t maximumSize) {
    // stat() first: opening a device can have effects of its own (a tape rewinds, a modem
    // hangs up), so the name must already say "regular file" before open() is called.
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0) return failure(posixError(errno, format("Failed to open %@", path)));
    if (!S_ISREG(named.st_mode)) return failure(notARegularFile(path));

    auto opened = openFile(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (!opened) return failure(std::move(opened.error()));
    // The name may have been pointed elsewhere between the two looks: judge what was opened.
    struct stat status {};
    if (::fstat(opened->get(), &status) != 0) return failure(posixError(errno, format("Failed to open %@", path)));
    if (!S_ISREG(status.st_mode) || status.st_dev != named.st_dev || status.st_ino != named.st_ino) {
        return failure(notARegularFile(path));
    }
    const auto size = static_cast<std::uint64_t>(status.st_size);
    if (size > maximumSize) {
        return failure(fileTooLarge(path, maximumSize));
    }
    return RegularFile{std::move(*opened), size};
}

Result<bool> readFileRange(const RegularFile& file, std::uint64_t offset, std::uint64_t length, std::size_t chunkSize,
                           const FileChunkConsumer& consume) {
    if (chunkSize == 0) chunkSize = 1;
    const std::size_t bufferSize = length < chunkSize ? static_cast<std::size_t>(length) : chunkSize;
    const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(bufferSize ? bufferSize : 1);
    std::uint64_t done = 0;
    while (done < length) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(bufferSize, length - done));
        const ssize_t got = ::pread(file.descriptor.get(), buffer.get(), want, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return failure(posixError(errno, "Failed to read"));
        if (got == 0) return failure(posixError(EIO, "Failed to read: the file ended early"));
        done += static_cast<std::uint64_t>(got);
        if (!consume(ByteView(buffer.get(), static_cast<std::size_t>(got)))) return false;
    }
    return true;
}

Result<Data> readRegularFile(const std::string& path, std::uint64_t maximumSize) {
    auto file = openRegularFile(path, maximumSize);
    if (!file) return failure(std::move(file.error()));
    // Sized by fstat; a file that grew since is read only that far, one that shrank fails.
    Data bytes;
    bytes.reserve(static_cast<std::size_t>(file->size));
    auto read = readFileRange(*file, 0, file->size, std::size_t{1} << 20, [&](ByteView chunk) {
        bytes.insert(bytes.end(), chunk.begin(), chunk.end());
        return true;
    });
    if (!read) return failure(posixError(static_cast<int>(read.error().code()), format("Failed to read %@", path)));
    return bytes;
}

}  // namespace qv::core
