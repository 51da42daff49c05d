/*
 * Holds raw deflate packing and unpacking to zlib's own behaviour, not just to each other. Streams
 * made by zip are inflated with plain zlib calls, streams made by zlib are given to unzip, and the
 * packer's bytes are compared whole with a direct zlib call. The later tests cover what surrounds
 * the data: the checksum gathered on the way through, bytes left over after the stream, and
 * damaged input.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include "qv/compression/DataCompression.h"
#include "qv/compression/DeflateStream.h"
#include "support/CompressionFixtures.h"

namespace qv::compression {
namespace {

// Taken from the stream's own constant, so the sizes below stay on the boundary if the window
// changes.
constexpr std::size_t kMiB = DeflateStream::kWindowSize;

TEST(Deflate, EmptyInputs) {
    EXPECT_EQ(zip({}), (core::Data{0x03, 0x00}));  // one empty final block
    EXPECT_EQ(unzip(core::Data{0x03, 0x00}), core::Data{});
    // No input at all counts as empty contents, not as a truncated stream.
    EXPECT_EQ(unzip({}), core::Data{});
}

// Sizes around the 1 MiB step, compressible and not: several input chunks and output windows.
TEST(Deflate, RoundTripsAcrossChunkBoundariesAndAgreesWithZlib) {
    const std::pair<const char*, core::Data> inputs[] = {
        {"one byte", testing::bytesOf("x")},
        {"text, window - 1", testing::textBytes(kMiB - 1)},
        {"text, window", testing::textBytes(kMiB)},
        {"text, window + 1", testing::textBytes(kMiB + 1)},
        {"random, 3.5 windows", testing::randomBytes(3 * kMiB + kMiB / 2, 11)},
        {"zeros, 9 windows", core::Data(9 * kMiB, 0)},  // tiny input that expands to many windows
    };
    for (const auto& [label, data] : inputs) {
        SCOPED_TRACE(label);
        const std::optional<core::Data> packed = zip(data);
        ASSERT_TRUE(packed);
        // A round trip alone would miss a mistake that zip and unzip share, so each is also paired
        // with zlib.
        EXPECT_EQ(testing::zlibRawInflate(*packed), data);
        EXPECT_EQ(unzip(*packed), data);
        EXPECT_EQ(unzip(testing::zlibRawDeflate(data, 9)), data);
    }
}

// The packer's stream set-up is part of its output: the library's default level with memory
// level 9. Word salad tells level 6 from level 9, random bytes memory level 9 from 8.
TEST(Deflate, PacksWithTheDefaultLevelAndMemoryLevel9) {
    const core::Data words = [] {
        const std::string_view vocabulary[] = {"disk ", "folder ", "<gd:size>", "</gd:size>\n", "fan ", "ok "};
        const core::Data picks = testing::randomBytes(40'000, 3);
        core::Data text;
        for (const std::uint8_t pick : picks) {
            // A pick of 200 gives 200 % 6 = 2, the word "<gd:size>".
            const std::string_view word = vocabulary[pick % std::size(vocabulary)];
            text.insert(text.end(), word.begin(), word.end());
        }
        return text;
    }();
    const core::Data noise = testing::randomBytes(300'000, 4);
    // Proves that the inputs tell the settings apart; otherwise the comparison below could pass
    // with the wrong ones.
    ASSERT_NE(testing::zlibRawDeflate(words, Z_DEFAULT_COMPRESSION, 9), testing::zlibRawDeflate(words, 9, 9));
    ASSERT_NE(testing::zlibRawDeflate(noise, Z_DEFAULT_COMPRESSION, 9),
              testing::zlibRawDeflate(noise, Z_DEFAULT_COMPRESSION, 8));
    for (const core::Data* data : {&words, &noise}) {
        EXPECT_EQ(zip(*data), testing::zlibRawDeflate(*data, Z_DEFAULT_COMPRESSION, 9));
    }
}

TEST(Deflate, ChecksumsSeeEveryUncompressedByte) {
    // Two full windows and a short third piece, so a checksum that restarts per window or drops
    // the tail shows up.
    const core::Data data = testing::textBytes(2 * kMiB + 17);
    CRC32 expected;
    expected.addData(data);

    CRC32 packing;
    const std::optional<core::Data> packed = performZip(data, &packing);
    ASSERT_TRUE(packed);
    CRC32 unpacking;
    ASSERT_EQ(performUnzip(*packed, &unpacking), data);
    for (const CRC32* crc : {&packing, &unpacking}) {
        EXPECT_EQ(crc->value(), expected.value());
        EXPECT_EQ(crc->byteCount(), expected.byteCount());
    }
}

TEST(Deflate, BytesAfterTheEndOfTheStreamAreIgnored) {
    core::Data packed = *zip(testing::bytesOf("report"));
    // The final block marks the end, so the input's size does not matter here.
    for (const std::uint8_t extra : {0x00, 0x1F, 0x8B, 0xFF}) packed.push_back(extra);
    EXPECT_EQ(unzip(packed), testing::bytesOf("report"));
}

// Damaged streams must not come back as if they were whole.
TEST(Deflate, CorruptOrTruncatedStreamsGiveNone) {
    const core::Data data = testing::textBytes(300'000);
    const core::Data packed = *zip(data);

    core::Data badBlockType = packed;
    // Bit 0 is the final-block flag and stays as it was: low bits 101, a final dynamic block,
    // become 111.
    badBlockType[0] |= 0x06;  // block type 3 is reserved
    core::Data truncated(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packed.size() / 2));
    core::Data lastByteMissing(packed.begin(), packed.end() - 1);

    for (const core::Data* damaged : {&badBlockType, &truncated, &lastByteMissing}) {
        EXPECT_FALSE(unzip(*damaged));
    }
}

}  // namespace
}  // namespace qv::compression
