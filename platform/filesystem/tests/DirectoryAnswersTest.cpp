/*
 * Checks the directory answers of LinuxFileSystem against the live system: the tests build entries
 * in a temporary directory, or ask about "/" and "/proc", and compare the results with stat,
 * statvfs or an expected errno. Expected failures go through errorCode, which turns success and
 * failure into one comparable number. Hand-made statx records and a descriptor on /dev/null reach
 * branches that an ordinary directory would not. The mount tests need /proc to be a mount of its
 * own.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <set>

#include "DirectoryAttributeQuery.h"
#include "GetdentsReader.h"
#include "qv/fs/LinuxFileSystem.h"
#include "testsupport/Files.h"
#include "testsupport/TempDirectory.h"

namespace {

// The errno value a failed answer carries; 0 when it did not fail.
template <class T>
std::int64_t errorCode(const qv::core::Result<T>& result) {
    if (result) return 0;
    // A wrong domain marks the test as failed but does not stop it, so the code is still returned
    // and compared by the caller.
    EXPECT_EQ(result.error().domain(), qv::core::POSIXErrorDomain);
    return result.error().code();
}

using qv::fs::DirectoryAttributes;

// GoogleTest builds a new fixture for each test, so names made in one test cannot collide with
// those of another.
class DirectoryAnswers : public ::testing::Test {
protected:
    qv::testsupport::TempDirectory myTemp;
    qv::fs::LinuxFileSystem myFileSystem;
};

TEST_F(DirectoryAnswers, AttributesOfAPlainDirectory) {
    // Subdirectories raise st_nlink, which must not pass for hard links to the directory.
    std::string dir = myTemp.makeDirectory("parent");
    myTemp.makeDirectory("parent/one");
    myTemp.makeDirectory("parent/two");
    struct stat status {};
    ASSERT_EQ(::stat(dir.c_str(), &status), 0);
    // Where subdirectories are counted, this is 4: the name in the parent, ".", and one ".." from
    // each child. A file system that does not count them stops the test here, since the check for
    // 1 below would then prove nothing.
    ASSERT_GT(status.st_nlink, 2u);

    auto attributes = myFileSystem.getattrlist(dir);
    ASSERT_TRUE(attributes);
    EXPECT_EQ(attributes->length, DirectoryAttributes::completeLength);
    EXPECT_EQ(attributes->fileID, status.st_ino);
    EXPECT_EQ(attributes->linkCount, 1u);
    EXPECT_EQ(attributes->mountStatus, 0u);
}

TEST_F(DirectoryAnswers, MountRootsAndFailures) {
    auto proc = myFileSystem.getattrlist("/proc");
    ASSERT_TRUE(proc);
    EXPECT_EQ(proc->mountStatus & DirectoryAttributes::mountPointBit, DirectoryAttributes::mountPointBit);
    auto root = myFileSystem.getattrlist("/");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->mountStatus, DirectoryAttributes::mountPointBit);
    EXPECT_EQ(errorCode(myFileSystem.getattrlist(myTemp / "missing")), ENOENT);

    // The comparison with the parent, for kernels without the mount-root attribute.
    EXPECT_TRUE(qv::fs::isMountRootByParent("/proc"));
    // The parent of "/" is "/" itself, so a change of device between the two cannot reveal this
    // mount root.
    EXPECT_TRUE(qv::fs::isMountRootByParent("/"));
    // This also creates "plain", which the table below uses by path.
    EXPECT_FALSE(qv::fs::isMountRootByParent(myTemp.makeDirectory("plain")));

    // The mount-root attribute decides where the record carries it; the
    // comparison with the parent only where it does not.
    struct Case {
        std::string path;
        bool attributeKnown;
        bool attributeSet;
        std::uint32_t mountStatus;
    };
    // In the first two rows the mask is 0, so the answer has to come from the path. The last two
    // contradict the real state of their paths: a look at the parent would give "plain" 0 and
    // "/proc" the bit, the reverse of what is expected.
    const Case cases[] = {
        {"/proc", false, false, DirectoryAttributes::mountPointBit},
        {myTemp / "plain", false, false, 0},
        {myTemp / "plain", true, true, DirectoryAttributes::mountPointBit},
        {"/proc", true, false, 0},
    };
    for (const Case& c : cases) {
        struct statx record {};
        // The inode is made up, so a fileID of 7 can only come from the record. Its link count
        // stays 0, so the 1 expected below is not copied from it.
        record.stx_ino = 7;
        record.stx_attributes_mask = c.attributeKnown ? STATX_ATTR_MOUNT_ROOT : 0;
        record.stx_attributes = c.attributeSet ? STATX_ATTR_MOUNT_ROOT : 0;
        DirectoryAttributes attributes = qv::fs::directoryAttributesFrom(record, c.path);
        EXPECT_EQ(attributes.mountStatus, c.mountStatus) << c.path << " known " << c.attributeKnown;
        EXPECT_EQ(attributes.fileID, 7u);
        EXPECT_EQ(attributes.linkCount, 1u);
    }
}

TEST_F(DirectoryAnswers, ListsEveryNameAcrossManyReads) {
    // Enough long names to need several getdents64 calls.
    std::set<std::string> expected = {".", ".."};
    // Names of 43 to 46 bytes make getdents64 records of 64 or 72 bytes, about 107,000 bytes in
    // all.
    for (int i = 0; i < 1500; ++i) {
        std::string name = "entry-with-a-long-name-to-fill-the-buffer-" + std::to_string(i);
        myTemp.makeFile("many/" + name, 0);
        expected.insert(name);
    }
    auto reader = myFileSystem.opendir(myTemp / "many");
    ASSERT_TRUE(reader) << reader.error().description();
    std::set<std::string> seen;
    for (;;) {
        auto name = (*reader)->readEntry();
        ASSERT_TRUE(name) << name.error().description();
        // An empty optional is the end of the listing; an error has already stopped the test
        // above.
        if (!*name) break;
        // A name given twice would vanish in the set and pass the final comparison, so the
        // insertion itself is checked.
        EXPECT_TRUE(seen.insert(std::string(**name)).second) << **name;
    }
    EXPECT_EQ(seen, expected);
    // The end has to be repeatable: one more read gives an empty optional again, not an error.
    auto afterTheEnd = (*reader)->readEntry();
    ASSERT_TRUE(afterTheEnd);
    EXPECT_FALSE(*afterTheEnd);
}

TEST(GetdentsReader, AFailedReadIsAnErrorNotTheEnd) {
    // getdents64 refuses a descriptor that is no directory: the listing
    // reports that once, and then has nothing more.
    qv::fs::GetdentsReader reader(qv::core::UniqueFd(::open("/dev/null", O_RDONLY | O_CLOEXEC)));
    // Opening /dev/null for reading succeeds, so the error arises in the first read and not in the
    // open.
    EXPECT_EQ(errorCode(reader.readEntry()), ENOTDIR);
    auto after = reader.readEntry();
    ASSERT_TRUE(after);
    EXPECT_FALSE(*after);
}

TEST_F(DirectoryAnswers, OpendirRefusesWhatIsNotADirectory) {
    myTemp.makeDirectory("real");
    ASSERT_EQ(::symlink((myTemp / "real").c_str(), (myTemp / "link").c_str()), 0);
    myTemp.makeFile("file", 10);
    // The link is not followed, so what it names is no directory.
    const std::pair<const char*, int> cases[] = {
        {"real", 0}, {"link", ENOTDIR}, {"file", ENOTDIR}, {"missing", ENOENT}};
    // The link points at "real", which opens with 0, so following it would give 0 instead of
    // ENOTDIR.
    for (auto [name, code] : cases) {
        EXPECT_EQ(errorCode(myFileSystem.opendir(myTemp / name)), code) << name;
    }
}

TEST_F(DirectoryAnswers, PathsOfPathMaxOrMoreFailAsTooLong) {
    // The last name alone has PATH_MAX bytes, so the whole path is over the limit however short
    // the temporary directory's path is.
    const std::string tooLong = myTemp / std::string(PATH_MAX, 'x');
    qv::fs::FileStatus info;
    EXPECT_EQ(errorCode(myFileSystem.lstat(tooLong, info)), ENAMETOOLONG);
    EXPECT_EQ(errorCode(myFileSystem.opendir(tooLong)), ENAMETOOLONG);
    EXPECT_EQ(errorCode(myFileSystem.getattrlist(tooLong)), ENAMETOOLONG);
}

TEST_F(DirectoryAnswers, LstatDoesNotFollowLinks) {
    std::string file = myTemp.makeFile("data", 20000);
    // The second name raises the file's count to 2, which lstat must report as it is, unlike the
    // fixed 1 that getattrlist gives for directories.
    ASSERT_EQ(::link(file.c_str(), (myTemp / "second").c_str()), 0);
    ASSERT_EQ(::symlink(file.c_str(), (myTemp / "link").c_str()), 0);
    qv::fs::FileStatus info;
    ASSERT_TRUE(myFileSystem.lstat(file, info));
    EXPECT_EQ(info.mode & qv::fs::fileTypeMask, qv::fs::regularFileType);
    EXPECT_EQ(info.linkCount, 2u);
    EXPECT_EQ(static_cast<long long>(info.blocks), qv::testsupport::blocksOf(file));
    // Rules out that the comparison above held only because both sides were 0.
    EXPECT_GT(info.blocks, 0u);
    ASSERT_TRUE(myFileSystem.lstat(myTemp / "link", info));
    // 0xA000 is S_IFLNK; a followed link would show the regular file type instead.
    EXPECT_EQ(info.mode & qv::fs::fileTypeMask, 0xA000u);
    // A failure leaves the caller's record as it was.
    const qv::fs::FileStatus before = info;
    // The record still holds the link's values, so clearing it on failure would show in the mode.
    // The two calls fail differently: one at the last name, the other because a regular file
    // stands where a directory is needed.
    EXPECT_EQ(errorCode(myFileSystem.lstat(myTemp / "missing", info)), ENOENT);
    EXPECT_EQ(errorCode(myFileSystem.lstat(file + "/below", info)), ENOTDIR);
    EXPECT_EQ(info.mode, before.mode);
    EXPECT_EQ(info.inode, before.inode);
    EXPECT_EQ(info.blocks, before.blocks);
}

TEST_F(DirectoryAnswers, VolumeFiguresAndNames) {
    auto volume = myFileSystem.statfs(myTemp.path());
    ASSERT_TRUE(volume);
    struct statvfs expected {};
    ASSERT_EQ(::statvfs(myTemp.path().c_str(), &expected), 0);
    // f_blocks counts units of f_frsize, not of f_bsize, so these two figures belong together when
    // a volume's size is worked out.
    EXPECT_EQ(volume->blockSize, expected.f_frsize);
    EXPECT_EQ(volume->totalBlocks, expected.f_blocks);
    // Type and source depend on the machine running the test, so they only have to be present;
    // "/proc" below has a type name that is known beforehand.
    EXPECT_FALSE(volume->typeName.empty());
    EXPECT_FALSE(volume->mountedFrom.empty());

    auto proc = myFileSystem.statfs("/proc");
    ASSERT_TRUE(proc);
    EXPECT_EQ(proc->typeName, "proc");
    EXPECT_EQ(errorCode(myFileSystem.statfs(myTemp / "missing")), ENOENT);
}

}  // namespace
