/*
 * Checks that readFileBytes returns exact contents for regular files and pipes, and that errno
 * still names the cause after a failure.
 */
#include <sys/stat.h>

#include <cerrno>
#include <thread>

#include <gtest/gtest.h>

#include "compression/FileBytes.h"
#include "support/TestSupport.h"
#include "testsupport/TempDirectory.h"

namespace qv::preview {
namespace {

TEST(FileBytes, ReadsWholeFilesAndSaysWhyItCannot) {
    qv::testsupport::TempDirectory dir;
    const Bytes data = testing::randomBytes(300'000, 7);
    qv::testsupport::writeFile(dir / "report.xml.gz", data);
    qv::testsupport::writeFile(dir / "empty", Bytes{});
    EXPECT_EQ(readFileBytes(dir / "report.xml.gz"), data);
    // The buffer starts at one byte for an empty file, and the first read finds the end.
    EXPECT_EQ(readFileBytes(dir / "empty"), Bytes{});

    const struct {
        const char* label;
        std::filesystem::path path;
        int error;
    } failures[] = {
        {"missing", dir / "missing", ENOENT},
        {"directory", dir.path(), EISDIR},
        {"below a file", dir / "empty/inner", ENOTDIR},
    };
    for (const auto& [label, path, error] : failures) {
        // Cleared so that a value left by the previous case cannot satisfy the check.
        errno = 0;
        EXPECT_FALSE(readFileBytes(path)) << label;
        EXPECT_EQ(errno, error) << label;
    }
}

// A pipe has no size to go by: it is read to its end, well past the first allocation.
TEST(FileBytes, ReadsAPipeToItsEnd) {
    qv::testsupport::TempDirectory dir;
    const auto fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const Bytes data = testing::randomBytes(700'000, 11);
    // Opening a pipe blocks until the other end is opened too, so the writer needs its own thread.
    // From 64 KiB, the buffer doubles four times to hold 700,000 bytes.
    std::thread writer([&] { qv::testsupport::writeFile(fifo, data); });
    const std::optional<Bytes> read = readFileBytes(fifo);
    writer.join();
    EXPECT_EQ(read, data);
}

}  // namespace
}  // namespace qv::preview
