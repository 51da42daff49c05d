// The raw deflate and gzip writers and readers against zlib: the input is read as a deflate
// stream by both sides, and packed by each side for the other to unpack.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "Check.h"
#include "ZlibReference.h"
#include "compression/DataCompression.h"
#include "compression/QVCRC32.h"

namespace {

using qv::core::ByteView;
using qv::core::Data;

constexpr std::size_t kLimit = std::size_t{1} << 30;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const ByteView input(bytes, size);
    const Data contents(input.begin(), input.end());

    // The input as a deflate stream: an empty one is empty, anything zlib cannot finish is refused.
    const auto expected = qv::fuzz::zlibInflateRaw(input, kLimit);
    const auto actual = qv::preview::unzip(input, kLimit);
    if (expected) qv::fuzz::noteExpandedSize(expected->bytes.size());
    if (input.empty()) {
        QV_FUZZ_CHECK(actual && actual->empty());
    } else {
        QV_FUZZ_CHECK(actual.has_value() == expected.has_value());
        if (expected) QV_FUZZ_CHECK(*actual == expected->bytes);
    }
    if (expected && !expected->bytes.empty()) {
        QV_FUZZ_CHECK(!qv::preview::unzip(input, expected->bytes.size() - 1));
    }

    // The input as contents: what we pack, zlib unpacks, and the other way round.
    const auto packed = qv::preview::zip(input);
    QV_FUZZ_CHECK(packed.has_value());
    const auto unpackedByZlib = qv::fuzz::zlibInflateRaw(*packed, kLimit);
    QV_FUZZ_CHECK(unpackedByZlib && unpackedByZlib->bytes == contents && unpackedByZlib->consumed == packed->size());

    const auto gzipped = qv::preview::gzip(input);
    QV_FUZZ_CHECK(gzipped.has_value());
    const auto gunzippedByZlib = qv::fuzz::zlibGunzipExactlyOneMember(*gzipped, kLimit);
    QV_FUZZ_CHECK(gunzippedByZlib && *gunzippedByZlib == contents);
    const auto roundTrip = qv::preview::ungzip(*gzipped, kLimit);
    QV_FUZZ_CHECK(roundTrip && *roundTrip == contents);

    const int level = size ? bytes[0] % 10 : 6;
    const int strategy = size > 1 ? bytes[1] % 5 : 0;
    const auto packedByZlib = qv::fuzz::zlibDeflateRaw(input, level, strategy);
    const auto unpacked = qv::preview::unzip(packedByZlib, kLimit);
    QV_FUZZ_CHECK(unpacked && *unpacked == contents);

    // The running checksum does not depend on how the bytes are split.
    qv::preview::QVCRC32 checksum;
    checksum.addData(input.first(size / 3));
    checksum.addBytes(bytes + size / 3, size - size / 3);
    QV_FUZZ_CHECK(checksum.value() == qv::fuzz::zlibCRC32(input));
    QV_FUZZ_CHECK(checksum.byteCount() == static_cast<std::uint32_t>(size));
    return 0;
}
