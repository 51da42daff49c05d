// The raw deflate and gzip writers and readers against zlib: the input is read as a deflate
// stream by both sides, and packed by each side for the other to unpack.

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "Check.h"
#include "ZlibReference.h"
#include "qv/compression/CRC32.h"
#include "qv/compression/DataCompression.h"

namespace {

using qv::core::ByteView;
using qv::core::Data;

constexpr std::size_t kLimit = std::size_t{1} << 30;
constexpr std::size_t kWindow = std::size_t{1} << 20;  // DeflateStream's output window

// Contents packed by each side must unpack with the other, and with itself.
void packedBothWays(ByteView input, int level, int strategy) {
    const Data contents(input.begin(), input.end());
    const auto packed = qv::compression::zip(input);
    QV_FUZZ_CHECK(packed.has_value());
    const auto unpackedByZlib = qv::fuzz::zlibInflateRaw(*packed, kLimit);
    QV_FUZZ_CHECK(unpackedByZlib && unpackedByZlib->bytes == contents && unpackedByZlib->consumed == packed->size());

    const auto gzipped = qv::compression::gzip(input);
    QV_FUZZ_CHECK(gzipped.has_value());
    const auto gunzippedByZlib = qv::fuzz::zlibGunzipExactlyOneMember(*gzipped, kLimit);
    QV_FUZZ_CHECK(gunzippedByZlib && *gunzippedByZlib == contents);
    const auto roundTrip = qv::compression::ungzip(*gzipped, kLimit);
    QV_FUZZ_CHECK(roundTrip && *roundTrip == contents);

    const auto packedByZlib = qv::fuzz::zlibDeflateRaw(input, level, strategy);
    const auto unpacked = qv::compression::unzip(packedByZlib, kLimit);
    QV_FUZZ_CHECK(unpacked && *unpacked == contents);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const ByteView input(bytes, size);

    // The input as a deflate stream: an empty one is empty, anything zlib cannot finish is refused.
    const auto expected = qv::fuzz::zlibInflateRaw(input, kLimit);
    const auto actual = qv::compression::unzip(input, kLimit);
    if (expected) qv::fuzz::noteExpandedSize(expected->bytes.size());
    if (input.empty()) {
        QV_FUZZ_CHECK(actual && actual->empty());
    } else {
        QV_FUZZ_CHECK(actual.has_value() == expected.has_value());
        if (expected) QV_FUZZ_CHECK(*actual == expected->bytes);
    }
    if (expected && !expected->bytes.empty()) {
        QV_FUZZ_CHECK(!qv::compression::unzip(input, expected->bytes.size() - 1));
    }

    const int level = size ? bytes[0] % 10 : 6;
    const int strategy = size > 1 ? bytes[1] % 5 : 0;
    packedBothWays(input, level, strategy);
    // Once per level and strategy, the same over contents just past one 1 MiB window, where
    // packing and unpacking take several steps: the input, then bytes drawn from it. Each such
    // run costs a hundred small ones under the sanitizers, so it is not repeated.
    static std::bitset<50> windowsCrossed;
    if (size > 2 && bytes[2] == 0xFF && !windowsCrossed.test(level * 5 + strategy)) {
        windowsCrossed.set(level * 5 + strategy);
        Data large(input.begin(), input.end());
        std::uint64_t state = 0x9E3779B97F4A7C15u ^ qv::fuzz::zlibCRC32(input);
        while (large.size() <= kWindow) {
            state ^= state << 13, state ^= state >> 7, state ^= state << 17;
            large.push_back(static_cast<std::uint8_t>(state));
        }
        packedBothWays(large, level, strategy);
    }

    // The running checksum does not depend on how the bytes are split.
    qv::compression::CRC32 checksum;
    checksum.addData(input.first(size / 3));
    checksum.addBytes(bytes + size / 3, size - size / 3);
    QV_FUZZ_CHECK(checksum.value() == qv::fuzz::zlibCRC32(input));
    QV_FUZZ_CHECK(checksum.byteCount() == static_cast<std::uint32_t>(size));
    return 0;
}
