/*
 * Checks opening and reading of regular files by path: what is refused, how the size bound applies
 * and how a range is delivered. Opens that might block go through openWithin, which reports a
 * block instead of hanging the test. The other tests write random bytes to a temporary folder and
 * compare what comes back, whole or in chunks passed to a callback.
 */
#include "qv/core/RegularFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "testsupport/Files.h"
#include "testsupport/HostileFiles.h"
#include "testsupport/TempDirectory.h"

namespace qv::core {
namespace {

// Widened before the shift, since 2 << 30 is 2147483648, one more than a 32-bit int holds.
constexpr std::uint64_t kTwoGiB = std::uint64_t{2} << 30;

// Opens on another thread, so that an open that blocks fails the test: a reader blocked on a
// FIFO is let go by opening its other end.
Result<RegularFile> openWithin(const std::string& path, std::uint64_t maximum, bool* blocked) {
    // The lambda borrows path and maximum by reference, which holds because get() below waits for
    // the thread before this function returns.
    auto opening = std::async(std::launch::async, [&] { return openRegularFile(path, maximum); });
    *blocked = opening.wait_for(std::chrono::seconds(5)) != std::future_status::ready;
    // O_NONBLOCK keeps this open from blocking in turn: with no reader waiting on the FIFO it
    // fails at once. Without the release, get() would wait forever.
    if (*blocked) {
        const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) ::close(writer);
    }
    return opening.get();
}

TEST(RegularFile, WhatIsNotARegularFileIsRefusedBeforeAnyRead) {
    testsupport::TempDirectory folder;
    for (const auto& file : testsupport::makeHostileFiles(folder, ".qvreport")) {
        SCOPED_TRACE(file.label);
        bool blocked = false;
        const auto opened = openWithin(file.path, kTwoGiB, &blocked);
        EXPECT_FALSE(blocked);
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.error().domain(), POSIXErrorDomain);
        // The regular entry is 3 GiB, over the 2 GiB bound, so it fails for its size alone and
        // must open once the bound is lifted.
        if (file.regular) {
            EXPECT_EQ(opened.error().code(), FileTooLargeCode);
            EXPECT_NE(opened.error().text().find("larger than 2147483648 bytes"), std::string::npos);
            // Within the bound it opens without a byte read, sized from the file system.
            const auto within = openRegularFile(file.path, UINT64_MAX);
            ASSERT_TRUE(within);
            EXPECT_EQ(within->size, 3ull << 30);
        } else {
            EXPECT_EQ(opened.error().code(), NotARegularFileCode);
            EXPECT_NE(opened.error().text().find(file.path + ": not a regular file"), std::string::npos);
        }
        EXPECT_FALSE(readRegularFile(file.path, kTwoGiB));
    }
}

TEST(RegularFile, ReadsRegularFilesAndLinksToThemWithinTheirBound) {
    testsupport::TempDirectory folder;
    const auto bytes = testsupport::randomBytes(3'000'000, 11);
    const std::string path = folder / "report.qvreport";
    testsupport::writeFile(path, bytes);
    const std::string link = folder / "link.qvreport";
    ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
    EXPECT_EQ(readRegularFile(path, bytes.size()), Data(bytes.begin(), bytes.end()));
    EXPECT_EQ(readRegularFile(link, bytes.size()), Data(bytes.begin(), bytes.end()));
    // A bound equal to the file's size passes above; one byte less is refused.
    const auto tooLarge = readRegularFile(path, bytes.size() - 1);
    ASSERT_FALSE(tooLarge);
    EXPECT_EQ(tooLarge.error().code(), FileTooLargeCode);
    const auto missing = readRegularFile(folder / "missing", 10);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code(), ENOENT);
}

TEST(RegularFile, ARangeIsReadInChunksAndNeverPastItsEnd) {
    testsupport::TempDirectory folder;
    const auto bytes = testsupport::randomBytes(100'000, 12);
    const std::string path = folder / "file";
    testsupport::writeFile(path, bytes);
    auto file = openRegularFile(path, UINT64_MAX);
    ASSERT_TRUE(file);

    Data seen;
    std::size_t largestChunk = 0;
    // 50,000 bytes in chunks of at most 4096 need at least 13 calls: twelve full ones make 49,152,
    // leaving 848. The range covers offsets 10 up to, but not including, 50,010.
    const auto read = readFileRange(*file, 10, 50'000, 4096, [&](ByteView chunk) {
        largestChunk = std::max(largestChunk, chunk.size());
        seen.insert(seen.end(), chunk.begin(), chunk.end());
        return true;
    });
    ASSERT_TRUE(read);
    EXPECT_TRUE(*read);
    EXPECT_EQ(seen, Data(bytes.begin() + 10, bytes.begin() + 50'010));
    EXPECT_EQ(largestChunk, 4096u);

    // A consumer that has seen enough stops the reading; a range past the end fails.
    int chunks = 0;
    // The third call returns false and no fourth follows. Stopping early is no error: the result
    // holds a value, and that value is false.
    const auto stopped = readFileRange(*file, 0, 100'000, 1000, [&](ByteView) { return ++chunks < 3; });
    ASSERT_TRUE(stopped);
    EXPECT_FALSE(*stopped);
    EXPECT_EQ(chunks, 3);
    // The file ends at 100,000 and this range at 110,000, so the result is an error even though
    // its start lies inside.
    EXPECT_FALSE(readFileRange(*file, 90'000, 20'000, 4096, [](ByteView) { return true; }));
}

}  // namespace
}  // namespace qv::core
