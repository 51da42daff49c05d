/*
 * Exercises DeflateStream directly: chunked round trips, the end of a stream, refused calls,
 * damaged input and the output ceiling. Each test passes a Collector's block to the stream and
 * then examines the bytes and batch counts it gathered, along with the stream's own counters and
 * end flag.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include "qv/compression/DeflateStream.h"
#include "support/CompressionFixtures.h"

namespace qv::compression {
namespace {

// Collects what the completion block hands over and checks that every batch fits the window.
struct Collector {
    core::Data bytes;
    std::size_t calls = 0;
    std::int64_t largestBatch = 0;
    // The block captures this, so the collector must outlive it and stay in place. Blocks taken
    // from one collector all append to the same bytes.
    DeflateStream::CompletionBlock block() {
        return [this](const std::uint8_t* data, std::int64_t size) {
            ++calls;
            largestBatch = std::max(largestBatch, size);
            bytes.insert(bytes.end(), data, data + size);
        };
    }
};

TEST(DeflateStream, StreamsChunkByChunkInBothDirections) {
    // Two and a half windows of data, so that inflating has to hand over more than one batch.
    const core::Data data = testing::textBytes(5 * DeflateStream::kWindowSize / 2);
    Collector packed;
    {
        DeflateStream deflater;
        const auto block = packed.block();
        for (std::size_t offset = 0; offset < data.size(); offset += 100'000) {
            const std::size_t size = std::min<std::size_t>(100'000, data.size() - offset);
            ASSERT_TRUE(deflater.deflateBytes(data.data() + offset, static_cast<std::int64_t>(size), false, block));
        }
        // The steps above pass finished as false, so only this call writes the final block.
        ASSERT_TRUE(deflater.deflateComplete(block));
        // The totals stay readable after the stream has ended, because they sit in the record
        // rather than in the state the library frees.
        EXPECT_EQ(deflater.bytesRead(), static_cast<std::int64_t>(data.size()));
        EXPECT_EQ(deflater.bytesWritten(), static_cast<std::int64_t>(packed.bytes.size()));
    }
    ASSERT_EQ(testing::zlibRawInflate(packed.bytes), data);

    Collector unpacked;
    DeflateStream inflater;
    const auto block = unpacked.block();
    const core::ByteView stream(packed.bytes);
    for (std::size_t offset = 0; offset < stream.size(); offset += 777) {
        ASSERT_TRUE(
            inflater.inflate(stream.subspan(offset, std::min<std::size_t>(777, stream.size() - offset)), false, block));
    }
    ASSERT_TRUE(inflater.inflateComplete(block));
    // Checked separately because inflateComplete() also returns true when the input merely ran out
    // before the final block.
    EXPECT_TRUE(inflater.inflateReachedStreamEnd());
    EXPECT_EQ(unpacked.bytes, data);
    EXPECT_LE(unpacked.largestBatch, static_cast<std::int64_t>(DeflateStream::kWindowSize));
}

TEST(DeflateStream, FinishedStepEndsTheStreamForGood) {
    const core::Data data = testing::bytesOf("one shot");
    Collector packed;
    DeflateStream deflater;
    ASSERT_TRUE(deflater.deflate(data, true, packed.block()));
    EXPECT_EQ(testing::zlibRawInflate(packed.bytes), data);
    // The library has released the ended stream: every further step fails.
    EXPECT_FALSE(deflater.deflate(data, false, packed.block()));
    EXPECT_FALSE(deflater.deflateComplete(packed.block()));

    DeflateStream inflater;
    Collector unpacked;
    // With finished set, inflateBytes() ends the stream after this step, so the repeat below fails
    // even though its input is valid.
    ASSERT_TRUE(inflater.inflate(packed.bytes, true, unpacked.block()));
    EXPECT_EQ(unpacked.bytes, data);
    EXPECT_FALSE(inflater.inflate(packed.bytes, false, unpacked.block()));
}

TEST(DeflateStream, RefusesTheOtherDirectionAndOversizedSteps) {
    Collector sink;
    DeflateStream deflater;
    ASSERT_TRUE(deflater.deflateInitWithError());
    EXPECT_TRUE(deflater.deflateInitWithError());  // once is enough; again is harmless
    EXPECT_FALSE(deflater.inflateInitWithError());
    // The direction is tested before the input, so the null pointer and zero size play no part in
    // this refusal.
    EXPECT_FALSE(deflater.inflateBytes(nullptr, 0, false, sink.block()));

    // A size that does not fit the library's 32-bit count is refused before anything is read.
    const std::uint8_t byte = 0;
    // 2^32 is one more than the largest 32-bit count; a plain cast would have turned it into 0.
    EXPECT_FALSE(deflater.deflateBytes(&byte, std::int64_t{1} << 32, false, sink.block()));
    EXPECT_FALSE(deflater.deflateBytes(&byte, -1, false, sink.block()));
    EXPECT_EQ(sink.calls, 0u);
}

TEST(DeflateStream, DataErrorFailsTheStep) {
    DeflateStream inflater;
    Collector sink;
    // The low three bits of 0x07 are all set: a final block of the reserved type 3. The final mark
    // alone must not count as reaching the end.
    const core::Data reservedBlockType = {0x07, 0x00, 0x00};
    EXPECT_FALSE(inflater.inflate(reservedBlockType, false, sink.block()));
    EXPECT_FALSE(inflater.inflateReachedStreamEnd());
}

TEST(DeflateStream, InflateStopsOnceTheOutputPassesItsCeiling) {
    const core::Data stream = testing::zerosDeflateStream(64);
    const std::uint64_t ceiling = (std::uint64_t{3} << 20) + 5;
    Collector unpacked;
    DeflateStream inflater;
    inflater.setMaximumOutputSize(ceiling);
    EXPECT_FALSE(inflater.inflate(stream, false, unpacked.block()));
    // The window that crosses the ceiling is dropped whole, so the collector never sees a byte
    // past it.
    EXPECT_LE(unpacked.bytes.size(), ceiling);
    // The library stopped too, rather than expanding the rest unseen.
    EXPECT_LE(static_cast<std::uint64_t>(inflater.bytesWritten()), ceiling + DeflateStream::kWindowSize);

    Collector exact;
    DeflateStream fits;
    // Exactly the expanded size, 64 MiB: the ceiling itself is allowed, and only output beyond it
    // fails.
    fits.setMaximumOutputSize(std::uint64_t{64} << 20);
    EXPECT_TRUE(fits.inflate(stream, false, exact.block()));
    EXPECT_TRUE(fits.inflateComplete(exact.block()));
    EXPECT_EQ(exact.bytes.size(), std::size_t{64} << 20);
}

}  // namespace
}  // namespace qv::compression
