/*
 * Runs readFile on real files, a directory, unusable paths and a named pipe. Each test sets up its
 * inputs in its own TempDirectory, then compares the Result with the bytes written or with the
 * errno value expected.
 */
#include "qv/core/FileIO.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <thread>

#include "testsupport/Files.h"
#include "testsupport/TempDirectory.h"

namespace qv::core {
namespace {

using qv::testsupport::randomBytes;

TEST(FileIO, ReadsWholeFilesAndSaysWhyItCannot) {
    qv::testsupport::TempDirectory dir;
    const Data data = randomBytes(300'000, 7);
    qv::testsupport::writeFile(dir / "report.xml.gz", data);
    qv::testsupport::writeFile(dir / "empty", Data{});
    EXPECT_EQ(readFile(dir / "report.xml.gz"), data);
    EXPECT_EQ(readFile(dir / "empty"), Data{});

    const struct {
        const char* label;
        std::string path;
        int error;
    } failures[] = {
        {"missing", dir / "missing", ENOENT},
        {"directory", dir.path(), EISDIR},
        {"below a file", dir / "empty/inner", ENOTDIR},
    };
    for (const auto& [label, path, error] : failures) {
        // Cleared for each row, so the errno check below cannot pass on a value left by the row
        // before.
        errno = 0;
        const Result<Data> read = readFile(path);
        ASSERT_FALSE(read) << label;
        EXPECT_EQ(read.error().domain(), POSIXErrorDomain) << label;
        EXPECT_EQ(read.error().code(), error) << label;
        EXPECT_EQ(errno, error) << label;
        EXPECT_NE(read.error().text().find(path), std::string::npos) << label << ": " << read.error().text();
    }
}

// A pipe has no size to go by: it is read to its end, well past the first allocation.
TEST(FileIO, ReadsAPipeToItsEnd) {
    qv::testsupport::TempDirectory dir;
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const Data data = randomBytes(700'000, 11);
    // Opening a FIFO blocks until its other end is opened too, so writing and reading on one
    // thread would hang.
    std::thread writer([&] { qv::testsupport::writeFile(fifo, data); });
    const Result<Data> read = readFile(fifo);
    // The lambda refers to fifo and data on this stack, and a std::thread destroyed unjoined ends
    // the program.
    writer.join();
    EXPECT_EQ(read, data);
}

}  // namespace
}  // namespace qv::core
