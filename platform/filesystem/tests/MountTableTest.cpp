/*
 * Checks the parsing of single mountinfo lines, good and malformed, and then the lookup of the
 * mount that holds a real path on the running system. Failures are expected as errno codes in the
 * returned error.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>

#include "qv/fs/MountTable.h"
#include "testsupport/TempDirectory.h"

namespace {

using qv::fs::parseMountInfoLine;

TEST(MountTable, ParsesFieldsAroundTheOptionalOnes) {
    // Two optional fields stand before the lone dash here, and the next line has none. The octal
    // escapes must be decoded: \040 is 32, a space, and \134 is 92, a backslash.
    auto entry = parseMountInfoLine(
        "36 35 98:0 /mnt1 /mnt/parent\\040dir rw,noatime master:1 shared:7 - ext3 /dev/my\\134disk rw,errors=continue");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->mountID, 36u);
    EXPECT_EQ(entry->deviceMajor, 98u);
    EXPECT_EQ(entry->deviceMinor, 0u);
    EXPECT_EQ(entry->mountPoint, "/mnt/parent dir");
    EXPECT_EQ(entry->typeName, "ext3");
    EXPECT_EQ(entry->mountedFrom, "/dev/my\\disk");

    auto plain = parseMountInfoLine("22 28 0:21 / /proc rw,relatime - proc proc rw");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->typeName, "proc");
    EXPECT_EQ(plain->mountedFrom, "proc");

    // mount -t tmpfs "" /mnt: the source is empty, not the super options.
    auto unnamed = parseMountInfoLine("67 47 0:41 / /mnt rw,relatime - tmpfs  rw");
    ASSERT_TRUE(unnamed);
    EXPECT_EQ(unnamed->typeName, "tmpfs");
    EXPECT_EQ(unnamed->mountedFrom, "");
}

TEST(MountTable, RejectsMalformedLines) {
    // In order: an empty line, one that ends after the mount options, a mount ID that is no
    // number, a device without its colon, and a missing dash.
    for (const char* line : {"", "36 35 98:0 /mnt1 /mnt rw", "x 35 98:0 / /mnt rw - ext4 /dev/sda rw",
                             "36 35 980 / /mnt rw - ext4 /dev/sda rw", "36 35 98:0 / /mnt rw master:1 ext4 /dev/sda"}) {
        auto entry = parseMountInfoLine(line);
        ASSERT_FALSE(entry) << line;
        EXPECT_EQ(entry.error().code(), EINVAL) << line;
    }
}

TEST(MountTable, FindsTheMountHoldingAPath) {
    auto proc = qv::fs::mountHoldingPath("/proc/self");
    ASSERT_TRUE(proc);
    EXPECT_EQ(proc->typeName, "proc");
    EXPECT_EQ(proc->mountPoint, "/proc");

    qv::testsupport::TempDirectory temp;
    char resolved[PATH_MAX];
    // The temporary path may lead through symbolic links, so the mount point is compared with the
    // resolved path, of which it must be a prefix.
    ASSERT_TRUE(realpath(temp.path().c_str(), resolved));
    auto holder = qv::fs::mountHoldingPath(temp.path());
    ASSERT_TRUE(holder);
    EXPECT_EQ(std::string(resolved).rfind(holder->mountPoint, 0), 0u) << holder->mountPoint;

    auto missing = qv::fs::mountHoldingPath(temp / "missing");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code(), ENOENT);
}

}  // namespace
