/*
 * Runs the file helpers on real entries in a temporary directory. The tests cover round trips of
 * binary content, the ways failures are reported, allocated blocks compared with what the system
 * says, and listing and making directories.
 */
#include "testsupport/Files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "testsupport/TempDirectory.h"

namespace {

TEST(Files, WriteReplacesAndReadReturnsEveryByte) {
    qv::testsupport::TempDirectory temp;
    const std::string path = temp / "file";
    // The long content comes first so that a write which failed to truncate would leave a visible
    // rest.
    qv::testsupport::writeFile(path, std::string(100000, 'a'));
    // The length is given because the text begins with a zero byte, where a plain literal would
    // end.
    const std::string binary("\0\x01\x02\xff", 4);
    qv::testsupport::writeFile(path, binary);
    EXPECT_EQ(qv::testsupport::readFile(path), binary);
    qv::testsupport::writeFile(path, "");
    EXPECT_EQ(qv::testsupport::readFile(path), "");
    const std::vector<std::uint8_t> bytes = {0, 1, 0xfe, 0xff};
    qv::testsupport::writeFile(path, bytes);
    EXPECT_EQ(qv::testsupport::readBytes(path), bytes);
}

TEST(Files, FailuresAreErrorsNotEmptyText) {
    qv::testsupport::TempDirectory temp;
    EXPECT_THROW(qv::testsupport::readFile(temp / "missing"), std::runtime_error);
    // writeFile makes no parent directories, unlike TempDirectory::write.
    EXPECT_THROW(qv::testsupport::writeFile(temp / "missing/file", "x"), std::runtime_error);
    EXPECT_THROW(qv::testsupport::blocksOf(temp / "missing"), std::runtime_error);
}

TEST(Files, BlocksCountWhatIsAllocated) {
    qv::testsupport::TempDirectory temp;
    EXPECT_EQ(qv::testsupport::blocksOf(temp.makeFile("empty", 0)), 0);
    const std::string file = temp.makeFile("data", 20000);
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(qv::testsupport::blocksOf(file), static_cast<long long>(status.st_blocks));
    // Blocks count 512 bytes each, so 20,000 bytes need at least 40 of them (20,480 bytes).
    EXPECT_GE(qv::testsupport::blocksOf(file) * 512, 20000);
}

TEST(Files, NamesLeaveOutDotEntries) {
    qv::testsupport::TempDirectory temp;
    temp.makeFile("b", 0);
    temp.makeDirectory("a");
    std::vector<std::string> names = qv::testsupport::namesInReadOrder(temp.path());
    // Sorted because the file system may list the names in either order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(qv::testsupport::namesInReadOrder(temp / "missing").empty());
}

TEST(Files, MakeDirectoriesSaysWhetherADirectoryIsThere) {
    qv::testsupport::TempDirectory temp;
    EXPECT_TRUE(qv::testsupport::makeDirectories(temp / "a/b/c"));
    // Every mkdir fails this time, yet the directory is there, and that is what counts.
    EXPECT_TRUE(qv::testsupport::makeDirectories(temp / "a/b/c"));
    const std::string file = temp.write("file", "x");
    EXPECT_FALSE(qv::testsupport::makeDirectories(file));
    // Here stat itself fails, because a path cannot lead through a regular file.
    EXPECT_FALSE(qv::testsupport::makeDirectories(file + "/below"));
}

}  // namespace
