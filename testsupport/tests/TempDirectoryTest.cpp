/*
 * Checks where temporary directories are created, how files are written into them, and that
 * leaving the scope removes everything inside but nothing a link points to. Paths are copied out
 * before the inner scope ends, so the tests can look for them after the destructor has run.
 */
#include "testsupport/TempDirectory.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "testsupport/Files.h"
#include "testsupport/ScopedEnvironment.h"

namespace {

bool exists(const std::string& path) {
    struct stat status {};
    // lstat looks at the link itself, so a dangling link still counts as existing.
    return ::lstat(path.c_str(), &status) == 0;
}

mode_t modeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode;
}

TEST(TempDirectory, IsPrivateUnderTmpdirAndGoneAfterwards) {
    qv::testsupport::TempDirectory base;
    // Declared after base, so TMPDIR is restored before base is removed.
    qv::testsupport::ScopedEnvironment tmpdir("TMPDIR", base.path().c_str());
    std::string path;
    {
        qv::testsupport::TempDirectory temp;
        path = temp.path();
        // rfind from position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(path.rfind(base.path() + "/", 0), 0u) << path;
        EXPECT_EQ(modeOf(path) & 07777, 0700u);
        temp.makeFile("a/b/c", 10);
        temp.makeDirectory("empty/inside");
    }
    EXPECT_FALSE(exists(path));
}

TEST(TempDirectory, TwoAreNeverTheSame) {
    qv::testsupport::TempDirectory first;
    qv::testsupport::TempDirectory second;
    EXPECT_NE(first.path(), second.path());
}

TEST(TempDirectory, FailsLoudlyWhenTmpdirCannotHoldIt) {
    qv::testsupport::ScopedEnvironment tmpdir("TMPDIR", "/nonexistent/qv-test-base");
    EXPECT_THROW(qv::testsupport::TempDirectory(), std::runtime_error);
}

TEST(TempDirectory, WriteMakesParentsAndKeepsEveryByte) {
    qv::testsupport::TempDirectory temp;
    // The length is explicit because the literal holds a zero byte: 4 + 1 + 3 + 1 = 9. Without it
    // the string would stop after "zero".
    const std::string bytes("zero\0and\xff", 9);
    const std::string file = temp.write("one/two/data", bytes);
    EXPECT_EQ(file, temp / "one/two/data");
    EXPECT_EQ(qv::testsupport::readFile(file), bytes);
    EXPECT_EQ(qv::testsupport::readFile(temp.makeFile("sized", 5000)), std::string(5000, 'x'));
    EXPECT_TRUE(S_ISDIR(modeOf(temp.makeDirectory("x/y/z"))));
}

TEST(TempDirectory, RemovesTreesDeeperThanPathMax) {
    std::string top;
    {
        qv::testsupport::TempDirectory temp;
        top = temp.path();
        // Built level by level with chdir, as no single path can name the bottom.
        const std::string name(200, 'd');
        ASSERT_EQ(::chdir(temp.path().c_str()), 0);
        std::size_t depth = 0;
        // Each level adds 201 bytes to the path. With a PATH_MAX of 4096 the loop stops at depth
        // 41, as 41 * 201 = 8241 reaches 8192.
        for (; depth * (name.size() + 1) < 2 * PATH_MAX; ++depth) {
            ASSERT_EQ(::mkdir(name.c_str(), 0700), 0);
            ASSERT_EQ(::chdir(name.c_str()), 0);
        }
        qv::testsupport::writeFile("bottom", "x");
        // Leaves the tree before temp's destructor deletes it, so later code does not run in a
        // removed working directory.
        ASSERT_EQ(::chdir("/"), 0);
    }
    EXPECT_FALSE(exists(top));
}

TEST(TempDirectory, RemovesLinksWithoutFollowingThem) {
    qv::testsupport::TempDirectory outside;
    const std::string kept = outside.write("dir/kept", "still here");
    {
        qv::testsupport::TempDirectory temp;
        // Following this link during removal would delete the kept file in outside.
        ASSERT_EQ(::symlink((outside / "dir").c_str(), (temp / "to-directory").c_str()), 0);
        ASSERT_EQ(::symlink(kept.c_str(), (temp / "to-file").c_str()), 0);
        ASSERT_EQ(::symlink("/nonexistent", (temp / "dangling").c_str()), 0);
    }
    EXPECT_EQ(qv::testsupport::readFile(kept), "still here");
}

TEST(RemoveTree, RemovesAPlainFileOrALinkItself) {
    qv::testsupport::TempDirectory temp;
    const std::string file = temp.write("file", "x");
    const std::string link = temp / "link";
    ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
    qv::testsupport::removeTree(link);
    EXPECT_FALSE(exists(link));
    EXPECT_TRUE(exists(file));
    qv::testsupport::removeTree(file);
    EXPECT_FALSE(exists(file));
}

}  // namespace
