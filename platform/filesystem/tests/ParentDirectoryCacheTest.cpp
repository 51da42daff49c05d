/*
 * Checks that a path split by the cache into a directory descriptor and a last name reaches the
 * same file as the whole path does. One cache serves the full list of paths, so each answer also
 * depends on what earlier paths left in it, and the order of the list matters.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "ParentDirectoryCache.h"
#include "testsupport/Files.h"
#include "testsupport/TempDirectory.h"

namespace {

int openDescriptors() { return static_cast<int>(qv::testsupport::namesInReadOrder("/proc/self/fd").size()); }

TEST(ParentDirectoryCache, ResolvesLikeTheWholePathThroughAWalk) {
    qv::testsupport::TempDirectory temp;
    temp.makeFile("tree/a/b/c/deep", 10);
    temp.makeFile("tree/a/b/mid", 10);
    temp.makeFile("tree/a/top", 10);
    temp.makeFile("tree/other/x", 10);
    // Through this link "via/b/mid" and "a/b/mid" are the same file, reached by different paths.
    ASSERT_EQ(::symlink((temp / "tree/a").c_str(), (temp / "tree/via").c_str()), 0);
    const std::string t = temp / "tree";
    // The order a walk takes: down, back up one and several levels, across,
    // through a symbolic link in the root's own path, a doubled slash, "/".
    const std::vector<std::string> paths = {
        t + "/a",
        t + "/a/b",
        t + "/a/b/c",
        t + "/a/b/c/deep",
        t + "/a/b/mid",
        t + "/a/top",
        t + "/other/x",
        t + "/a/b/c/deep",
        t + "/other",
        t + "/via/b/mid",
        t + "/via/top",
        t + "//a/top",
        t + "//a/b/mid",
        t + "/a/b/c/..",
        "/proc",
        "/",
        t + "/",
        t + "/a/missing",
        // Up again after "..", and after a symbolic link: neither may be undone by counting levels.
        t + "/a/../other/x",
        t + "/a/top",
        t + "/via/b/c/deep",
        t + "/via/b/mid",
        t + "/other/x",
        t + "/via/top",
        t + "/via",
        t + "/via/top",
        t + "/top-level-missing",
    };
    // Counted before the cache exists, so that what it holds open shows up as the difference.
    const int before = openDescriptors();
    qv::fs::ParentDirectoryCache cache;
    for (const std::string& path : paths) {
        struct stat whole {
        }, resolved{};
        const int wholeResult = ::lstat(path.c_str(), &whole);
        auto [fd, name] = cache.resolve(path);
        // Not following links matches lstat, so "via" itself is compared as a link. For a missing
        // name both calls must return -1.
        const int resolvedResult = ::fstatat(fd, name, &resolved, AT_SYMLINK_NOFOLLOW);
        EXPECT_EQ(resolvedResult, wholeResult) << path;
        if (wholeResult == 0 && resolvedResult == 0) {
            EXPECT_EQ(resolved.st_ino, whole.st_ino) << path;
            EXPECT_EQ(resolved.st_dev, whole.st_dev) << path;
        }
        // However deep the path, the cache may hold at most two descriptors between calls.
        EXPECT_LE(openDescriptors() - before, 2) << path;
    }
}

TEST(ParentDirectoryCache, RefusesPathsOfPathMaxOrMore) {
    qv::fs::ParentDirectoryCache cache;
    EXPECT_EQ(cache.resolve("/tmp/" + std::string(PATH_MAX, 'x')).directoryFD, -1);
    // The same cache must still resolve a short path after it has refused a long one.
    EXPECT_NE(cache.resolve("/tmp/x").directoryFD, -1);
}

}  // namespace
