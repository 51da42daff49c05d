#include "testsupport/Files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "testsupport/TempDirectory.h"

namespace {

TEST(Files, WriteReplacesAndReadReturnsEveryByte) {
    testsupport::TempDirectory temp;
    const std::string path = temp / "file";
    testsupport::writeFile(path, std::string(100000, 'a'));
    const std::string binary("\0\x01\x02\xff", 4);
    testsupport::writeFile(path, binary);
    EXPECT_EQ(testsupport::readFile(path), binary);
    testsupport::writeFile(path, "");
    EXPECT_EQ(testsupport::readFile(path), "");
    const std::vector<std::uint8_t> bytes = {0, 1, 0xfe, 0xff};
    testsupport::writeFile(path, bytes);
    EXPECT_EQ(testsupport::readBytes(path), bytes);
}

TEST(Files, FailuresAreErrorsNotEmptyText) {
    testsupport::TempDirectory temp;
    EXPECT_THROW(testsupport::readFile(temp / "missing"), std::runtime_error);
    EXPECT_THROW(testsupport::writeFile(temp / "missing/file", "x"), std::runtime_error);
    EXPECT_THROW(testsupport::blocksOf(temp / "missing"), std::runtime_error);
}

TEST(Files, BlocksCountWhatIsAllocated) {
    testsupport::TempDirectory temp;
    EXPECT_EQ(testsupport::blocksOf(temp.makeFile("empty", 0)), 0);
    const std::string file = temp.makeFile("data", 20000);
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(testsupport::blocksOf(file), static_cast<long long>(status.st_blocks));
    EXPECT_GE(testsupport::blocksOf(file) * 512, 20000);
}

TEST(Files, NamesLeaveOutDotEntries) {
    testsupport::TempDirectory temp;
    temp.makeFile("b", 0);
    temp.makeDirectory("a");
    std::vector<std::string> names = testsupport::namesInReadOrder(temp.path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(testsupport::namesInReadOrder(temp / "missing").empty());
}

TEST(Files, MakeDirectoriesSaysWhetherADirectoryIsThere) {
    testsupport::TempDirectory temp;
    EXPECT_TRUE(testsupport::makeDirectories(temp / "a/b/c"));
    EXPECT_TRUE(testsupport::makeDirectories(temp / "a/b/c"));
    const std::string file = temp.write("file", "x");
    EXPECT_FALSE(testsupport::makeDirectories(file));
    EXPECT_FALSE(testsupport::makeDirectories(file + "/below"));
}

}  // namespace
