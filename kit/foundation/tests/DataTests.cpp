/*
 * Tests hex parsing and the file descriptor helpers against real pipes and files. patternBytes
 * supplies the content, and each transfer is compared byte for byte with what was sent.
 */
#include <QVKit/QVData.h>

#include "testsupport/Files.h"
#include "testsupport/TempDirectory.h"

#include <gtest/gtest.h>

#include <qv/core/UniqueFd.h>

#include <fcntl.h>
#include <thread>
#include <unistd.h>

using namespace qv::kit;
using qv::testsupport::TempDirectory;

namespace {

// The index / 251 term breaks the 256-byte period that index * 7 alone would have: byte 0 is 0 but
// byte 256 is 1. Lost or swapped blocks therefore show up in a comparison.
qv::core::Data patternBytes(std::size_t size) {
    qv::core::Data bytes(size);
    for (std::size_t index = 0; index < size; ++index)
        bytes[index] = static_cast<std::uint8_t>(index * 7 + index / 251);
    return bytes;
}

}  // namespace

TEST(Data, HexStrings) {
    // Empty text is valid and gives empty data, unlike an odd length or a non-digit. "+f" and "00
    // 1" have even lengths and would pass a strtoul-style parse of each pair, which accepts signs
    // and leading blanks.
    EXPECT_EQ(dataFromHexString("0aFF"), (qv::core::Data{0x0A, 0xFF}));
    EXPECT_EQ(dataFromHexString(""), qv::core::Data{});
    EXPECT_EQ(dataFromHexString("abc"), std::nullopt);
    EXPECT_EQ(dataFromHexString("zz"), std::nullopt);
    EXPECT_EQ(dataFromHexString("0g"), std::nullopt);
    EXPECT_EQ(dataFromHexString("+f"), std::nullopt);
    EXPECT_EQ(dataFromHexString("00 1"), std::nullopt);
}

TEST(Data, WritesEverythingThroughAPipeThatTakesLessPerWrite) {
    // More than a pipe holds, so writes block and continue as the reader drains it.
    const auto bytes = patternBytes(300000);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    qv::core::Data received;
    // Reading needs its own thread: on one thread the write would block on the full pipe for good.
    // received belongs to the reader until join().
    std::thread reader([&] {
        while (auto chunk = dataFromFileDescriptor(ends[0])) {
            EXPECT_LE(chunk->size(), fileDescriptorChunkSize);
            received.insert(received.end(), chunk->begin(), chunk->end());
        }
    });
    qv::core::UniqueFd readEnd(ends[0]);
    qv::core::UniqueFd writeEnd(ends[1]);
    EXPECT_TRUE(writeToFileDescriptor(bytes, writeEnd.get()));
    // Without this the reader would wait for more data and join() would never return.
    writeEnd.reset();  // the reader sees the end
    reader.join();
    EXPECT_EQ(received, bytes);
}

TEST(Data, FailuresAndEndOfFile) {
    EXPECT_FALSE(writeToFileDescriptor(patternBytes(10), -1));
    EXPECT_TRUE(writeToFileDescriptor({}, -1));  // nothing to write: done at once
    // An error and the end of the file both give no data, so the result alone does not tell them
    // apart.
    EXPECT_EQ(dataFromFileDescriptor(-1), std::nullopt);
    const qv::core::UniqueFd empty(::open("/dev/null", O_RDONLY));
    EXPECT_EQ(dataFromFileDescriptor(empty.get()), std::nullopt);
}

TEST(Data, PipesAFileAcrossInChunks) {
    TempDirectory directory;
    // Three full chunks and a partial one, so the short last read is covered too.
    const auto bytes = patternBytes(3 * fileDescriptorChunkSize + 123);
    qv::testsupport::writeFile(directory / "in", std::string(bytes.begin(), bytes.end()));
    {
        const qv::core::UniqueFd input(::open((directory / "in").c_str(), O_RDONLY));
        const qv::core::UniqueFd output(::open((directory / "out").c_str(), O_WRONLY | O_CREAT, 0600));
        EXPECT_EQ(pipeFromFileDescriptor(input.get(), output.get()), bytes.size());
    }
    EXPECT_EQ(qv::testsupport::readFile(directory / "out"), std::string(bytes.begin(), bytes.end()));

    // A failing output does not stop the count of what was read.
    const qv::core::UniqueFd again(::open((directory / "in").c_str(), O_RDONLY));
    // The count is of bytes read, so it does not show that they were written.
    EXPECT_EQ(pipeFromFileDescriptor(again.get(), -1), bytes.size());
}
