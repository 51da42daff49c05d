// ungzip against a reading of the same bytes built on zlib alone: the header walked as the gzip
// format has it, the body inflated by zlib, the trailer checked with zlib's CRC-32. Both must
// agree on every input, on either side of the size limit, and zlib's own gzip reader must never
// accept a member that ungzip refuses. As ungzip promises, a member is refused when its body is
// not one deflate stream ending exactly at the trailer (nothing, or something after the end).

#include <cstddef>
#include <cstdint>
#include <optional>

#include "Check.h"
#include "ZlibReference.h"
#include "qv/compression/DataCompression.h"

namespace {

using qv::core::ByteView;
using qv::core::Data;

constexpr std::size_t kLimit = std::size_t{1} << 30;
constexpr std::size_t kTrailerSize = 8;

std::uint32_t littleEndian32(ByteView bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 | std::uint32_t{bytes[at + 2]} << 16 |
           std::uint32_t{bytes[at + 3]} << 24;
}

// Skips a zero-terminated header field; none when no zero comes before end.
std::optional<std::size_t> skipZeroTerminated(ByteView bytes, std::size_t position, std::size_t end) {
    while (position < end && bytes[position] != 0) ++position;
    if (position >= end) return std::nullopt;
    return position + 1;
}

std::optional<Data> referenceUngzip(ByteView file, std::size_t maximumSize) {
    if (file.size() < 18) return std::nullopt;
    if (file[0] != 0x1F || file[1] != 0x8B || file[2] != 0x08) return std::nullopt;
    const std::uint8_t flags = file[3];
    if (flags & 0xE0) return std::nullopt;
    const std::size_t trailer = file.size() - kTrailerSize;
    std::size_t position = 10;
    if (flags & 0x04) {
        position = 12 + (std::size_t{file[10]} | std::size_t{file[11]} << 8);
        if (position > trailer) return std::nullopt;
    }
    for (std::uint8_t field : {std::uint8_t{0x08}, std::uint8_t{0x10}}) {
        if (!(flags & field)) continue;
        auto next = skipZeroTerminated(file, position, trailer);
        if (!next) return std::nullopt;
        position = *next;
    }
    if (position >= trailer) return std::nullopt;
    if (flags & 0x02) {
        // The header checksum is skipped unread: the body's CRC-32 protects the data.
        if (position + 2 > trailer) return std::nullopt;
        position += 2;
    }
    const ByteView body = file.subspan(position, trailer - position);
    auto inflated = qv::fuzz::zlibInflateRaw(body, maximumSize);
    if (!inflated || inflated->consumed != body.size()) return std::nullopt;
    const Data& contents = inflated->bytes;
    if (qv::fuzz::zlibCRC32(contents) != littleEndian32(file, trailer)) return std::nullopt;
    if (static_cast<std::uint32_t>(contents.size()) != littleEndian32(file, trailer + 4)) return std::nullopt;
    return std::move(inflated->bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const ByteView file(bytes, size);
    const std::optional<Data> expected = referenceUngzip(file, kLimit);
    const std::optional<Data> actual = qv::compression::ungzip(file, kLimit);
    if (expected) qv::fuzz::noteExpandedSize(expected->size());
    QV_FUZZ_CHECK(actual.has_value() == expected.has_value());
    if (expected) QV_FUZZ_CHECK(*actual == *expected);

    // zlib's own reader also checks the header checksum, so it accepts a subset of what ungzip does.
    if (const auto strict = qv::fuzz::zlibGunzipExactlyOneMember(file, kLimit)) {
        QV_FUZZ_CHECK(expected && *strict == *expected);
    }

    // The limit is exact: the contents' own size passes, one byte less does not.
    if (expected) {
        const auto atLimit = qv::compression::ungzip(file, expected->size());
        QV_FUZZ_CHECK(atLimit && *atLimit == *expected);
        if (!expected->empty()) QV_FUZZ_CHECK(!qv::compression::ungzip(file, expected->size() - 1));
    }
    return 0;
}
