#include <QVKit/QVData.h>

#include <qv/core/FileIO.h>
#include <qv/core/Hex.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <unistd.h>

namespace qv::kit {

namespace {

// read() of up to one chunk into buffer, retried when a signal interrupts it; -1 on error.
ssize_t readChunk(int descriptor, std::uint8_t* buffer) {
    ssize_t count;
    do count = ::read(descriptor, buffer, fileDescriptorChunkSize);
    while (count < 0 && errno == EINTR);
    return count;
}

}  // namespace

bool writeToFileDescriptor(std::span<const std::uint8_t> bytes, int descriptor) {
    // writeAll finishes each chunk, continuing after partial writes, so no write is ever
    // asked for more than one chunk.
    for (std::size_t start = 0; start < bytes.size(); start += fileDescriptorChunkSize)
        if (!qv::core::writeAll(descriptor,
                                bytes.subspan(start, std::min(fileDescriptorChunkSize, bytes.size() - start))))
            return false;
    return true;
}

std::optional<qv::core::Data> dataFromFileDescriptor(int descriptor) {
    qv::core::Data chunk(fileDescriptorChunkSize);
    const ssize_t count = readChunk(descriptor, chunk.data());
    if (count <= 0) return std::nullopt;
    chunk.resize(static_cast<std::size_t>(count));
    return chunk;
}

std::uint64_t pipeFromFileDescriptor(int input, int output) {
    // One chunk, reused for every pass.
    std::array<std::uint8_t, fileDescriptorChunkSize> chunk;
    std::uint64_t total = 0;
    for (;;) {
        const ssize_t count = readChunk(input, chunk.data());
        if (count <= 0) return total;
        (void)qv::core::writeAll(output, std::span(chunk.data(), static_cast<std::size_t>(count)));
        total += static_cast<std::uint64_t>(count);
    }
}

std::optional<qv::core::Data> dataFromHexString(const std::string& text) { return qv::core::dataFromHexString(text); }

}  // namespace qv::kit
