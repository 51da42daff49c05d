/*
 * Checks how a path's extension turns into a MIME type. The table of paths feeds both a
 * single-threaded pass and one with eight threads, which go through mimeTypeForPath and whatever
 * it has cached in this process. Another test drives a MimeTypeCache of its own with a counting
 * look-up, so the number of questions asked can be seen. The last one starts a child process,
 * whose environment points the type database at an empty directory.
 */
#include <QVKit/QVString.h>

#include "MimeTypeCache.h"
#include "testsupport/RunProgram.h"
#include "testsupport/TempDirectory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <thread>
#include <vector>

using namespace qv::kit;

namespace {

// Only the last extension of the last path component counts: "archive.tar.gz" goes by "gz", and
// the dot in "source.d/README" names no extension. The table is constant, so the threads below
// read it without a lock.
const struct {
    const char* path;
    const char* mimeType;
} mimeCases[] = {
    {"/srv/site/style.css", "text/css"},
    {"page.html", "text/html"},
    {"image.png", "image/png"},
    {"archive.tar.gz", "application/gzip"},
    {"scripts/QVWebView.js", "application/javascript"},
    {"README", "application/octet-stream"},
    {"source.d/README", "application/octet-stream"},
    {"file.qvkit-no-such-type", "application/octet-stream"},
};

}  // namespace

TEST(MimeTypes, FromTheSystemTypeDatabaseWithFallbacks) {
    for (const auto& c : mimeCases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(mimeTypeForPath(c.path), c.mimeType);
        EXPECT_EQ(mimeTypeForPath(c.path), c.mimeType);  // the second answer comes from the cache
    }
}

TEST(MimeTypes, ConcurrentLookUpsAgree) {
    constexpr int threadCount = 8;
    // Holds each thread until all eight have arrived, so the look-ups overlap instead of running
    // one thread after another.
    std::barrier start(threadCount);
    std::atomic<int> mismatches = 0;
    std::vector<std::thread> threads;
    for (int index = 0; index < threadCount; ++index)
        threads.emplace_back([&, index] {
            start.arrive_and_wait();
            for (int round = 0; round < 200; ++round) {
                // The offset by index makes the threads ask for different rows in the same round:
                // thread 3 in round 7 takes row 10 % 8 = 2.
                const auto& c = mimeCases[(index + round) % std::size(mimeCases)];
                if (mimeTypeForPath(c.path) != c.mimeType) ++mismatches;
                // Extensions no thread has asked for yet: misses and insertions race too.
                const std::string fresh = "x.qvkit" + std::to_string(round);
                // All threads ask for the same 200 names, so several can miss on one extension at
                // the same time.
                if (mimeTypeForPath(fresh) != "application/octet-stream") ++mismatches;
            }
        });
    // The threads use the locals by reference, so they must end before the count is read and the
    // locals go away.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(mismatches, 0);
}

TEST(MimeTypes, RacingFirstCallsAskTheTypeDatabaseOncePerExtension) {
    constexpr int threadCount = 8;
    MimeTypeCache cache;
    std::atomic<int> lookUps = 0;
    std::barrier start(threadCount);
    std::atomic<int> mismatches = 0;
    std::vector<std::thread> threads;
    for (int index = 0; index < threadCount; ++index)
        threads.emplace_back([&] {
            start.arrive_and_wait();
            const auto type = cache.typeFor("css", [&] {
                ++lookUps;
                // A slow database keeps the other first calls waiting on this one.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                return std::string("text/css");
            });
            if (type != "text/css") ++mismatches;
        });
    for (auto& thread : threads) thread.join();
    // One look-up for eight callers means the other seven were given the first one's answer.
    EXPECT_EQ(lookUps, 1);
    EXPECT_EQ(mismatches, 0);
    // The callable would give a different text, so getting "text/css" proves that the stored
    // answer is used.
    EXPECT_EQ(cache.typeFor("css", [] { return std::string("asked again"); }), "text/css");
}

TEST(MimeTypes, WithoutATypeDatabaseOnlyTheFallbacksAnswer) {
    qv::testsupport::TempDirectory directory;
    // No shared-mime-info data anywhere: the database knows no extension.
    const auto probe =
        qv::testsupport::runProgram({QVKIT_TEST_MIME_PROBE, "style.css", "image.png", "README"},
                                    {"XDG_DATA_DIRS=" + directory.path(), "XDG_DATA_HOME=" + directory.path()});
    ASSERT_EQ(probe.exitStatus, 0) << probe.standardError;
    // The type for "css" survives without a database, while "png", which the table above expects
    // as image/png, drops to the general type.
    EXPECT_EQ(probe.standardOutput, "text/css\napplication/octet-stream\napplication/octet-stream\n");
}
