// The walk against a file system with staged volume sizes, mount points and
// directory link counts: what a temporary directory cannot show.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "testsupport/DiskmeterOutput.h"
#include "Scanner.h"
#include "SessionRunner.h"
#include "StagedFileSystem.h"
#include "qv/core/FileIO.h"

namespace {

using qv::testsupport::blocksOf;
using qv::testsupport::volumeWithUsedUnits;

using qv::testsupport::line;

// Attributes of a directory that has more than one hard link to it.
qv::fs::DirectoryAttributes linkedDirectory(std::uint64_t fileID) {
    qv::fs::DirectoryAttributes linked;
    linked.fileID = fileID;
    // Two directories given the same fileID stand for two names of one directory. The other fields
    // keep their defaults, so only the link count and the identifier set this answer apart.
    linked.linkCount = 2;
    return linked;
}

// Fixture that walks a real temporary tree through a file system with staged answers. GoogleTest
// builds a fresh one for each test, so staged answers never pass from test to test, but the cases
// looped over inside one test do share them.
class StagedWalk : public ::testing::Test {
protected:
    void SetUp() override { myTree = myTemp.makeDirectory("tree"); }

    // Files of one and the same size, so that the order of the walk does not change the output.
    long long makeEqualFiles(const std::string& directory, int count) {
        // Returns the blocks of a single file, not the sum, so callers multiply by the count: five
        // files in one directory are expected as 5 * b.
        long long blocks = 0;
        for (int i = 0; i < count; ++i) {
            blocks = blocksOf(myTemp.makeFile(directory + "/f" + std::to_string(i), 4096));
        }
        // EXPECT rather than ASSERT, because the fatal macros need a function returning void. A
        // zero here would turn the volume figures derived from it into zeros as well.
        EXPECT_GT(blocks, 0);
        return blocks;
    }

    qv::testsupport::SessionResult run(const std::string& root) {
        qv::diskmeter::ControlChannel control;
        // The output file lies beside the tree, not in it, so the walk does not count its own
        // output.
        return qv::testsupport::runStagedSession(myFileSystem, control, {root, myTemp / "scan.out"});
    }

    qv::testsupport::TempDirectory myTemp;
    qv::testsupport::StagedFileSystem myFileSystem;
    std::string myTree;
};

TEST_F(StagedWalk, PrintsEachMeasuredVolumeInSevenLines) {
    qv::fs::VolumeStatus root;
    // One 4096-byte block is eight 512-byte units, the unit of the printed figures: 1000 blocks
    // give total 8000, 250 free give 2000, and the difference is 6000.
    root.blockSize = 4096;
    root.totalBlocks = 1000;
    root.freeBlocks = 250;
    root.typeName = "ext4";
    root.mountedFrom = "/dev/disk one";
    myFileSystem.volumes["/"] = root;
    myFileSystem.volumes["/System/Volumes/Data"] = volumeWithUsedUnits(70);
    EXPECT_EQ(run(myTree).standardOutput,
              "/\next4\n/dev/disk one\nblock size 4096\ntotal      8000\nfree       2000\nremaining  6000\n"
              "/System/Volumes/Data\nstagedfs\n/dev/staged\nblock size 512\ntotal      1070\nfree       1000\n"
              "remaining  70\n");
}

// The divisor is the used space. With 4 * b used each file adds 25 percent, and the fifth reaches
// 125. With 150 * b used the five files come to 0, 1, 2, 2 and 3 whole percent, so the repeated 2
// and the initial 0 write nothing.
TEST_F(StagedWalk, ProgressLinesOnlyWhenTheWholePercentageRises) {
    const long long b = makeEqualFiles("tree", 5);
    const std::string dirLine = line(5 * b, myTree);
    struct Case {
        const char* what;
        long long rootUsed;  // 0: the volume cannot be queried
        long long dataUsed;
        std::string expected;
    };
    const Case cases[] = {
        {"past 100", 4 * b, 0, "^-25$\n^-50$\n^-75$\n^-100$\n^-125$\n"},
        {"equal percentages written once", 150 * b, 0, "^-1$\n^-2$\n^-3$\n"},
        {"below one percent", 1000 * b, 0, ""},
        {"data volume is the divisor", 1000 * b, 4 * b, "^-25$\n^-50$\n^-75$\n^-100$\n^-125$\n"},
        {"no volume figure", 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one file system; a data volume left from an earlier case would go on
        // being the divisor.
        myFileSystem.volumes.clear();
        // A zero stages nothing, so statfs on that path fails with ENOENT.
        if (c.rootUsed) myFileSystem.volumes["/"] = volumeWithUsedUnits(c.rootUsed);
        if (c.dataUsed) myFileSystem.volumes["/System/Volumes/Data"] = volumeWithUsedUnits(c.dataUsed);
        EXPECT_EQ(run(myTree).output, "^start$\n" + c.expected + dirLine);
    }
}

// The files lie two levels inside the package, yet Contents and MacOS get no line of their own:
// their blocks go to the line for Viewer.app. Progress still rises file by file, 25 percent each.
TEST_F(StagedWalk, APackageMovesThePercentageButWritesOneLine) {
    const long long b = makeEqualFiles("tree/Viewer.app/Contents/MacOS", 4);
    myFileSystem.volumes["/"] = volumeWithUsedUnits(4 * b);
    EXPECT_EQ(run(myTree).output,
              "^start$\n^-25$\n^-50$\n^-75$\n^-100$\n" + line(4 * b, myTree + "/Viewer.app") + line(4 * b, myTree));
}

TEST_F(StagedWalk, MountPointBelowTheRootIsLeftOut) {
    // The files in kept have the same size, so b serves for both directories. The total expected
    // for the tree is b, not 3 * b, as the two files under the mount point are not counted.
    const long long b = makeEqualFiles("tree/volume", 2);
    makeEqualFiles("tree/kept", 1);
    qv::fs::DirectoryAttributes mountPoint;
    mountPoint.fileID = 99;
    mountPoint.mountStatus = 1;
    myFileSystem.attributes[myTree + "/volume"] = mountPoint;
    qv::testsupport::SessionResult result = run(myTree);
    EXPECT_EQ(result.output, "^start$\n" + line(b, myTree + "/kept") + line(b, myTree));
    EXPECT_EQ(result.standardError, myTree + "/volume mount status 1\n");
}

TEST_F(StagedWalk, AnOutputFileThatCannotBeOpenedStillWalks) {
    // The mount point's line on standard error shows that the walk ran.
    myTemp.makeDirectory("tree/volume");
    qv::fs::DirectoryAttributes mountPoint;
    mountPoint.mountStatus = 1;
    myFileSystem.attributes[myTree + "/volume"] = mountPoint;
    qv::diskmeter::ControlChannel control;
    // The directory "missing" is never made, so opening the output file in it fails.
    qv::testsupport::SessionResult result =
        qv::testsupport::runStagedSession(myFileSystem, control, {myTree, myTemp / "missing/scan.out"});
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.standardError, myTree + "/volume mount status 1\n");
}

// Asks the scanner about the path directly, since a full run on "/" would walk the whole machine.
// Both spellings name the same directory, but only the string "/" is exempt; no attributes are
// staged, so "//" gets the real answer.
TEST_F(StagedWalk, OnlyTheExactRootPathSkipsTheAttributeQuery) {
    // "/" is the root of a mount on Linux: asked, it would be left out.
    struct Case {
        const char* path;
        bool walked;
        const char* standardError;
    };
    const Case cases[] = {{"/", true, ""}, {"//", false, "// mount status 1\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::FILE* err = std::tmpfile();
        ASSERT_NE(err, nullptr);
        qv::diskmeter::ControlChannel control;
        qv::diskmeter::ReportStream output;
        qv::diskmeter::Scanner scanner(myFileSystem, control, output, err);
        EXPECT_EQ(scanner.shouldProcessDirectory(c.path), c.walked);
        // This closes err, so it has to come after the scanner's last write.
        EXPECT_EQ(qv::testsupport::contentsAndClose(err), c.standardError);
    }
}

TEST_F(StagedWalk, AttributeAnswersDecideWhetherADirectoryIsWalked) {
    const long long b = makeEqualFiles("tree/sub", 1);
    qv::fs::DirectoryAttributes shortReply;
    shortReply.length = 12;  // an incomplete reply is not examined further
    // With a complete reply this status would leave the directory out; that it is walked all the
    // same shows the field was not consulted.
    shortReply.mountStatus = 1;
    struct Case {
        const char* what;
        qv::core::Result<qv::fs::DirectoryAttributes> attributes;
        bool walked;
    };
    const Case cases[] = {{"short reply", shortReply, true},
                          {"failed query", qv::core::failure(qv::core::posixError(EACCES, "staged")), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        myFileSystem.attributes[myTree + "/sub"] = c.attributes;
        qv::testsupport::SessionResult result = run(myTree);
        // When sub is left out the tree has nothing to count, and no line is written for the tree
        // either. Unlike a mount point, a failed query leaves standard error empty.
        EXPECT_EQ(result.output, c.walked ? "^start$\n" + line(b, myTree + "/sub") + line(b, myTree) : "^start$\n");
        EXPECT_EQ(result.standardError, "");
    }
}

TEST_F(StagedWalk, AMultiplyLinkedDirectoryIsWalkedOnce) {
    const long long b = makeEqualFiles("tree/x", 1);
    makeEqualFiles("tree/y", 1);
    myFileSystem.attributes[myTree + "/x"] = linkedDirectory(4242);
    myFileSystem.attributes[myTree + "/y"] = linkedDirectory(4242);
    // Directory order is up to the file system, so the test looks up which of x and y is read
    // first; that one is counted and the other skipped.
    const std::string first = qv::testsupport::namesInReadOrder(myTree).front();
    EXPECT_EQ(run(myTree).output, "^start$\n" + line(b, myTree + "/" + first) + line(b, myTree));
}

TEST_F(StagedWalk, HardLinkSetIsKeyedByTheNumberAlone) {
    // A multiply linked file and a multiply linked directory whose identifier
    // equals the file's inode number: whichever comes second is not counted.
    std::string data = myTemp.makeFile("tree/a/data", 4096);
    // Both names are in the same directory, so a counts the blocks once whichever name is met
    // first.
    ASSERT_EQ(::link(data.c_str(), (myTree + "/a/alias").c_str()), 0);
    const long long b = makeEqualFiles("tree/b", 1);
    struct stat status {};
    ASSERT_EQ(::stat(data.c_str(), &status), 0);
    myFileSystem.attributes[myTree + "/b"] = linkedDirectory(status.st_ino);
    const std::string first = qv::testsupport::namesInReadOrder(myTree).front();
    // If a comes first, its inode number is already in the set when b is reached, and b is
    // skipped. If b comes first, both names of the file are skipped and a gets no line. Either way
    // the tree totals one file's blocks.
    EXPECT_EQ(run(myTree).output, "^start$\n" + line(blocksOf(data), myTree + "/" + first) + line(b, myTree));
}

}  // namespace

namespace {

// Whether descriptor fd only names a file (O_PATH) instead of having it open for reading.
bool isPathOnly(const std::string& fd) {
    std::string info = qv::testsupport::readFile("/proc/self/fdinfo/" + fd);
    std::size_t at = info.find("flags:");
    // The kernel prints the flags in octal, hence base 8; stoul skips the blanks after the colon.
    return at != std::string::npos && (std::stoul(info.substr(at + 6), nullptr, 8) & O_PATH) != 0;
}

// Descriptors of this process that have something below path open for reading.
int descriptorsOpenBelow(const std::string& path) {
    int count = 0;
    for (const std::string& fd : qv::testsupport::namesInReadOrder("/proc/self/fd")) {
        char target[4096];
        ssize_t length = ::readlink(("/proc/self/fd/" + fd).c_str(), target, sizeof target);
        // readlink does not terminate the string, so its length is passed on. It returns -1 for a
        // descriptor closed since the listing, which is then passed over. The scan's output file
        // is open too, but lies outside the tree and does not match the prefix.
        if (length > 0 && std::string(target, length).starts_with(path) && !isPathOnly(fd)) ++count;
    }
    return count;
}

TEST_F(StagedWalk, NoDirectoryIsOpenWhileItsChildrenAreVisited) {
    // The path lengths are 4, 11, 18 and 25, so four nested levels get two files each: eight files
    // and three subdirectories below the root.
    for (std::string level = "tree"; level.size() < 30; level += "/deeper") makeEqualFiles(level, 2);
    int mostOpen = 0, visits = 0;
    myFileSystem.onLstat = [&](const std::string&) {
        mostOpen = std::max(mostOpen, descriptorsOpenBelow(myTree));
        ++visits;
    };
    run(myTree);
    // Without this check a hook that never ran would leave mostOpen at 0 and the test would pass
    // without having looked.
    EXPECT_GT(visits, 10);
    EXPECT_EQ(mostOpen, 0);
}

}  // namespace
