#include <gtest/gtest.h>
#include <sys/mman.h>
#include <zlib.h>

#include "qv/compression/CRC32.h"
#include "support/CompressionFixtures.h"
#include "support/ReferenceChecksum.h"

namespace qv::compression {
namespace {

TEST(CRC32, FreshObjectAndStandardCheckValue) {
    CRC32 crc;
    EXPECT_EQ(crc.value(), 0u);
    EXPECT_EQ(crc.byteCount(), 0u);
    crc.addData(testing::bytesOf("123456789"));
    EXPECT_EQ(crc.value(), 0xCBF43926u);
    EXPECT_EQ(crc.byteCount(), 9u);
}

TEST(CRC32, MatchesTheTableDefinitionWhateverTheSplit) {
    const core::Data data = testing::randomBytes(100'003, 7);
    const std::uint32_t expected = testing::referenceCRC32(data);
    for (const std::size_t split :
         {std::size_t{0}, std::size_t{1}, std::size_t{15}, std::size_t{4096}, std::size_t{65'537}, data.size()}) {
        CRC32 crc;
        crc.addData(core::ByteView(data).first(split));
        crc.addBytes(data.data() + split, data.size() - split);
        EXPECT_EQ(crc.value(), expected) << "split at " << split;
        EXPECT_EQ(crc.byteCount(), data.size());
    }
}

// One call with more than 4 GiB: the register sees every byte and the count wraps modulo 2^32.
// The zero pages of an untouched anonymous mapping cost no memory.
TEST(CRC32, CountWrapsAndLongBuffersAreNotCutAt32Bits) {
    constexpr std::uint64_t kSize = (std::uint64_t{1} << 32) + 3;
    void* zeros = ::mmap(nullptr, kSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(zeros, MAP_FAILED);
    CRC32 crc;
    crc.addBytes(zeros, kSize);
    // Oracle: zlib combines checksums of concatenations, so the CRC of 2^32 zero bytes follows
    // from that of one zero byte by doubling 32 times.
    const Bytef zero[3] = {0, 0, 0};
    uLong expected = crc32(0, zero, 1);
    for (int doubling = 0; doubling < 32; ++doubling) {
        expected = crc32_combine(expected, expected, static_cast<z_off_t>(std::uint64_t{1} << doubling));
    }
    expected = crc32_combine(expected, crc32(0, zero, 3), 3);
    ::munmap(zeros, kSize);
    EXPECT_EQ(crc.byteCount(), 3u);
    EXPECT_EQ(crc.value(), static_cast<std::uint32_t>(expected));
}

}  // namespace
}  // namespace qv::compression
