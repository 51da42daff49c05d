#include <QVKit/QVData.h>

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

int hexDigit(char character) {
    if (character >= '0' && character <= '9') return character - '0';
    if (character >= 'a' && character <= 'f') return character - 'a' + 10;
    if (character >= 'A' && character <= 'F') return character - 'A' + 10;
    return -1;
}

}  // namespace

bool writeToFileDescriptor(std::span<const std::uint8_t> bytes, int descriptor) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const std::size_t length = std::min(fileDescriptorChunkSize, bytes.size() - written);
        const ssize_t count = ::write(descriptor, bytes.data() + written, length);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0)  // a write that moves nothing would never finish
            return false;
        written += static_cast<std::size_t>(count);
    }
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
        writeToFileDescriptor(std::span(chunk.data(), static_cast<std::size_t>(count)), output);
        total += static_cast<std::uint64_t>(count);
    }
}

std::optional<qv::core::Data> dataFromHexString(const std::string& text) {
    if (text.size() % 2 != 0) return std::nullopt;
    qv::core::Data bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t index = 0; index < text.size(); index += 2) {
        const int high = hexDigit(text[index]);
        const int low = hexDigit(text[index + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return bytes;
}

}  // namespace qv::kit
