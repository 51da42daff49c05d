#include "qv/compression/DataCompression.h"

#include <algorithm>

#include "qv/compression/GzipMemberReader.h"
#include "qv/compression/DeflateStream.h"
#include "GzipFormat.h"

namespace qv::compression {

namespace {

// Feeds data to the stream one window-sized chunk at a time; step(chunk) reports success.
template <typename Step>
bool walkChunks(core::ByteView data, Step step) {
    for (std::size_t offset = 0; offset < data.size(); offset += DeflateStream::kWindowSize) {
        if (!step(data.subspan(offset, std::min(DeflateStream::kWindowSize, data.size() - offset)))) {
            return false;
        }
    }
    return true;
}

void append(core::Data& result, const std::uint8_t* bytes, std::int64_t size) {
    if (size > 0) result.insert(result.end(), bytes, bytes + size);
}

}  // namespace

std::optional<core::Data> performZip(core::ByteView data, CRC32* checksum) {
    core::Data result;
    DeflateStream stream;
    const DeflateStream::CompletionBlock collect = [&result](const std::uint8_t* bytes, std::int64_t size) {
        append(result, bytes, size);
    };
    const bool packed = walkChunks(data, [&](core::ByteView chunk) {
        if (checksum != nullptr) checksum->addData(chunk);
        return stream.deflate(chunk, false, collect);
    });
    if (!packed || !stream.deflateComplete(collect)) return std::nullopt;
    return result;
}

std::optional<core::Data> zip(core::ByteView data) { return performZip(data, nullptr); }

namespace {

// Appends without letting the buffer's capacity pass limit: the vector's own doubling could
// otherwise reserve nearly twice the ceiling while the output is still within it.
void appendWithin(core::Data& result, const std::uint8_t* bytes, std::int64_t size, std::size_t limit) {
    const std::size_t needed = result.size() + static_cast<std::size_t>(size);
    if (needed > result.capacity()) {
        result.reserve(std::max(needed, std::min(2 * result.capacity(), limit)));
    }
    append(result, bytes, size);
}

// Expands a raw deflate stream of at most maximumSize bytes, handing each window to consume.
// False for a broken or cut stream, and once consume declines a window.
bool unpackRawDeflate(core::ByteView data, CRC32* checksum, std::size_t maximumSize,
                      const UnpackedBytesConsumer& consume) {
    if (data.empty()) return true;  // nothing to expand, which is not a broken stream

    DeflateStream stream;
    stream.setMaximumOutputSize(maximumSize);
    const DeflateStream::CompletionBlock deliver = [&](const std::uint8_t* bytes, std::int64_t size) {
        if (size <= 0) return;
        if (checksum != nullptr) checksum->addBytes(bytes, static_cast<std::uint64_t>(size));
        if (!consume(core::ByteView(bytes, static_cast<std::size_t>(size)))) stream.stopExpanding();
    };
    const bool unpacked = walkChunks(data, [&](core::ByteView chunk) { return stream.inflate(chunk, false, deliver); });
    if (!unpacked) return false;
    // A stream that stops before its final block has lost its tail: refuse the partial output.
    if (!stream.inflateComplete(deliver) || !stream.inflateReachedStreamEnd()) return false;
    return true;
}

// The whole expansion in one buffer that starts with room for expectedSize bytes.
std::optional<core::Data> unpackIntoBuffer(std::size_t expectedSize, std::size_t maximumSize,
                                           const std::function<bool(const UnpackedBytesConsumer&)>& unpack) {
    core::Data result;
    result.reserve(std::min(expectedSize, maximumSize));
    const bool unpacked = unpack([&](core::ByteView window) {
        appendWithin(result, window.data(), static_cast<std::int64_t>(window.size()), maximumSize);
        return true;
    });
    if (!unpacked) return std::nullopt;
    return result;
}

}  // namespace

std::optional<core::Data> performUnzip(core::ByteView data, CRC32* checksum, std::size_t maximumSize) {
    return unpackIntoBuffer(0, maximumSize, [&](const UnpackedBytesConsumer& consume) {
        return unpackRawDeflate(data, checksum, maximumSize, consume);
    });
}

std::optional<core::Data> unzip(core::ByteView data, std::size_t maximumSize) {
    return performUnzip(data, nullptr, maximumSize);
}

std::optional<core::Data> gzip(core::ByteView data) {
    CRC32 checksum;
    std::optional<core::Data> body = performZip(data, &checksum);
    if (!body) return std::nullopt;
    core::Data file;
    file.reserve(gzipformat::kHeader.size() + body->size() + gzipformat::kTrailerSize);
    file.insert(file.end(), gzipformat::kHeader.begin(), gzipformat::kHeader.end());
    file.insert(file.end(), body->begin(), body->end());
    gzipformat::appendLittleEndian32(file, checksum.value());
    gzipformat::appendLittleEndian32(file, checksum.byteCount());
    return file;
}

bool ungzip(core::ByteView data, std::size_t maximumSize, const UnpackedBytesConsumer& consume) {
    if (data.size() < GzipMemberReader::kTrailerSize) return false;
    const std::size_t trailer = data.size() - GzipMemberReader::kTrailerSize;
    GzipMemberReader reader(data.subspan(trailer), maximumSize, consume);
    return reader.feed(data.first(trailer)) && reader.finish();
}

std::optional<core::Data> ungzip(core::ByteView data, std::size_t maximumSize) {
    // The first reservation is what the trailer claims, within what the body could expand to
    // and the ceiling; a member that cannot fit reserves nothing.
    const std::optional<gzipformat::Member> member = gzipformat::parseMember(data);
    const std::optional<std::size_t> largest =
        member ? gzipformat::largestAdmittedSize(*member, maximumSize) : std::nullopt;
    if (!largest) return std::nullopt;
    const std::size_t expectedSize = std::min(gzipformat::plausibleSize(*member), *largest);
    return unpackIntoBuffer(expectedSize, maximumSize,
                            [&](const UnpackedBytesConsumer& consume) { return ungzip(data, maximumSize, consume); });
}

}  // namespace qv::compression
