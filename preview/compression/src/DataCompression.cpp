#include "compression/DataCompression.h"

#include <algorithm>

#include "compression/QVZipData.h"
#include "GzipFormat.h"

namespace qv::preview {

namespace {

// Feeds data to the stream one window-sized chunk at a time; step(chunk) reports success.
template <typename Step>
bool walkChunks(core::ByteView data, Step step) {
    for (std::size_t offset = 0; offset < data.size(); offset += QVZipData::kWindowSize) {
        if (!step(data.subspan(offset, std::min(QVZipData::kWindowSize, data.size() - offset)))) {
            return false;
        }
    }
    return true;
}

void append(core::Data& result, const std::uint8_t* bytes, std::int64_t size) {
    if (size > 0) result.insert(result.end(), bytes, bytes + size);
}

}  // namespace

std::optional<core::Data> performZip(core::ByteView data, QVCRC32* checksum) {
    core::Data result;
    QVZipData stream;
    const QVZipData::CompletionBlock collect = [&result](const std::uint8_t* bytes, std::int64_t size) {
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

// Expands a raw deflate stream of at most maximumSize bytes; consumed (when asked) receives how
// many input bytes the stream itself took. expectedSize only sizes the first allocation.
std::optional<core::Data> unpackRawDeflate(core::ByteView data, QVCRC32* checksum, std::size_t expectedSize,
                                           std::size_t maximumSize, std::size_t* consumed) {
    core::Data result;
    result.reserve(std::min(expectedSize, maximumSize));
    if (data.empty()) return result;  // nothing to expand, which is not a broken stream

    QVZipData stream;
    stream.setMaximumOutputSize(maximumSize);
    const QVZipData::CompletionBlock collect = [&](const std::uint8_t* bytes, std::int64_t size) {
        if (size <= 0) return;
        if (checksum != nullptr) checksum->addBytes(bytes, static_cast<std::uint64_t>(size));
        appendWithin(result, bytes, size, maximumSize);
    };
    const bool unpacked = walkChunks(data, [&](core::ByteView chunk) { return stream.inflate(chunk, false, collect); });
    if (!unpacked) return std::nullopt;
    const std::int64_t bytesRead = stream.bytesRead();
    // A stream that stops before its final block has lost its tail: refuse the partial output.
    if (!stream.inflateComplete(collect) || !stream.inflateReachedStreamEnd()) return std::nullopt;
    if (consumed != nullptr) *consumed = static_cast<std::size_t>(bytesRead);
    return result;
}

}  // namespace

std::optional<core::Data> performUnzip(core::ByteView data, QVCRC32* checksum, std::size_t maximumSize) {
    return unpackRawDeflate(data, checksum, 0, maximumSize, nullptr);
}

std::optional<core::Data> unzip(core::ByteView data, std::size_t maximumSize) {
    return performUnzip(data, nullptr, maximumSize);
}

std::optional<core::Data> gzip(core::ByteView data) {
    QVCRC32 checksum;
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

std::optional<core::Data> ungzip(core::ByteView data, std::size_t maximumSize) {
    const std::optional<gzipformat::Member> member = gzipformat::parseMember(data);
    // A member needs a deflate stream, if only an empty final block; none at all is a cut file.
    if (!member || member->body.empty()) return std::nullopt;
    // The trailer admits only a few lengths; when none of them fits the ceiling there is no
    // point in expanding anything.
    const std::optional<std::size_t> largest = gzipformat::largestAdmittedSize(*member, maximumSize);
    if (!largest) return std::nullopt;
    QVCRC32 checksum;
    std::size_t consumed = 0;
    std::optional<core::Data> contents =
        unpackRawDeflate(member->body, &checksum, gzipformat::plausibleSize(*member), *largest, &consumed);
    if (!contents) return std::nullopt;
    // The deflate stream must end exactly where the trailer begins: anything between them is a
    // second member or damage, and accepting it would silently drop data.
    if (consumed != member->body.size()) return std::nullopt;
    if (checksum.value() != member->storedCRC || checksum.byteCount() != member->storedSize) {
        return std::nullopt;
    }
    return contents;
}

}  // namespace qv::preview
