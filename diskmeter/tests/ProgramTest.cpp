// The real program on real temporary trees, compared byte for byte.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <climits>
#include <sstream>

#include "testsupport/DiskmeterOutput.h"
#include "qv/core/UniqueFd.h"
#include "testsupport/RunProgram.h"
#include "testsupport/Files.h"
#include "testsupport/TempDirectory.h"

namespace {

using qv::testsupport::blocksOf;
using qv::testsupport::namesInReadOrder;

using qv::testsupport::line;

// Each test builds a tree in a temporary directory, runs the built program on it as a separate
// process, and compares the output file and the captured standard streams with expected text.
// SetUp makes the empty tree first, and scan() then runs the program and reads back what it wrote.
// Expected sizes come from blocksOf() on the files just made, and the expected order of sibling
// directories from namesInReadOrder(), because both depend on the file system under the temporary
// directory. The output and control files lie beside the tree, not in it, so they never add to a
// measured size.
class DiskmeterProgram : public ::testing::Test {
protected:
    void SetUp() override {
        if (!qv::testsupport::rootVolumeKeepsSmallScansProgressFree()) {
            // The skip returns from SetUp at once and the test body does not run, so no test sees
            // an empty myTree.
            GTEST_SKIP() << "the root volume is too small for progress-free output";
        }
        myTree = myTemp.makeDirectory("tree");
    }

    struct Scan {
        qv::testsupport::ProgramResult program;
        std::string output;
    };

    // The entries of control follow OUTPUT on the command line; with none, the program gets no
    // CONTROL argument at all. Tests that scan repeatedly reuse one output path and compare the
    // whole file, so each run has to replace what the last one left.
    Scan scan(const std::string& root, const std::vector<std::string>& control = {}) {
        std::vector<std::string> arguments = {DISKMETER_PROGRAM, root, myOutputPath};
        arguments.insert(arguments.end(), control.begin(), control.end());
        // Braced initializers are evaluated from left to right, so the program has finished before
        // its output file is read.
        Scan result{qv::testsupport::runProgram(arguments), qv::testsupport::readFile(myOutputPath)};
        EXPECT_EQ(result.program.exitStatus, 0);
        return result;
    }

    qv::testsupport::TempDirectory myTemp;
    std::string myTree;
    // Must stay declared after myTemp, which its initializer uses.
    std::string myOutputPath = myTemp / "scan.out";
};

TEST_F(DiskmeterProgram, WritesDirectoriesAfterTheirContentsAndSkipsEmptyOnes) {
    std::string f1 = myTemp.makeFile("tree/a/f1", 9000);
    std::string f2 = myTemp.makeFile("tree/a/b/f2", 5000);
    myTemp.makeFile("tree/a/b/empty", 0);
    myTemp.makeDirectory("tree/a/b/nothing");
    myTemp.makeFile("tree/a/b/zero/e", 0);
    std::string f3 = myTemp.makeFile("tree/c/f3", 20000);
    ASSERT_EQ(::symlink(f1.c_str(), (myTree + "/s").c_str()), 0);
    ASSERT_EQ(::mkfifo((myTree + "/pipe").c_str(), 0600), 0);

    std::string expected = "^start$\n";
    // Only the order of a and c is open. Directory b is the one child of a with a size, so its
    // line comes right before a's in any listing order; s, pipe and the directories without data
    // write nothing.
    for (const std::string& name : namesInReadOrder(myTree)) {
        if (name == "a") {
            expected += line(blocksOf(f2), myTree + "/a/b") + line(blocksOf(f1) + blocksOf(f2), myTree + "/a");
        } else if (name == "c") {
            expected += line(blocksOf(f3), myTree + "/c");
        }
    }
    expected += line(blocksOf(f1) + blocksOf(f2) + blocksOf(f3), myTree);

    Scan result = scan(myTree);
    EXPECT_EQ(result.output, expected);
    EXPECT_EQ(result.program.standardError, "");
}

TEST_F(DiskmeterProgram, CountsAHardLinkedFileOnceAtItsFirstVisit) {
    std::string data = myTemp.makeFile("tree/one/data", 20000);
    myTemp.makeDirectory("tree/two");
    ASSERT_EQ(::link(data.c_str(), (myTree + "/two/alias").c_str()), 0);
    // Whichever directory is listed first gets the blocks. If that is two, the output has lines
    // for two and for the root, and none for one, whose size is then zero.
    const std::string firstVisited = namesInReadOrder(myTree).front();

    Scan result = scan(myTree);
    EXPECT_EQ(result.output,
              "^start$\n" + line(blocksOf(data), myTree + "/" + firstVisited) + line(blocksOf(data), myTree));
}

TEST_F(DiskmeterProgram, ReportsAPackageAsOneLine) {
    // Contents and MacOS would write lines of their own in a plain directory; their absence shows
    // that the package was taken as one block.
    for (std::string package : {"Editor.app", "Library/Mail Downloads", "Library/Mail/V9"}) {
        SCOPED_TRACE(package);
        std::string tool = myTemp.makeFile("tree/" + package + "/Contents/MacOS/tool", 9000);
        long long whole = blocksOf(tool);
        std::string expected = "^start$\n" + line(whole, myTree + "/" + package);
        if (package.starts_with("Library/Mail/")) {
            // Library/Mail itself already holds the text: everything below it is one block.
            expected = "^start$\n" + line(whole, myTree + "/Library/Mail");
        }
        // Holds for both Library cases: "Library/Mail Downloads" keeps its own line, as it lacks
        // the slash after Mail, and Library's line follows it.
        if (package.starts_with("Library/")) {
            expected += line(whole, myTree + "/Library");
        }
        expected += line(whole, myTree);
        EXPECT_EQ(scan(myTree).output, expected);
        // Without a fresh tree the previous package would count in the next round too.
        qv::testsupport::removeTree(myTree);
        myTemp.makeDirectory("tree");
    }
}

TEST_F(DiskmeterProgram, RootsThatAreNotAPlainDirectory) {
    std::string file = myTemp.makeFile("tree/file", 9000);
    ASSERT_EQ(::symlink(myTree.c_str(), (myTemp / "link").c_str()), 0);
    struct Case {
        std::string root;
        std::string standardError;
    };
    const Case cases[] = {
        {myTemp / "link", ""},  // a symbolic link is never followed
        {file, ""},             // counted, but only directories write lines
        {myTemp / "missing", ""},
        {"/proc", "/proc mount status 1\n"},  // a mount point other than "/" is left out
    };
    for (const Case& c : cases) {
        Scan result = scan(c.root);
        EXPECT_EQ(result.output, "^start$\n") << c.root;
        EXPECT_EQ(result.program.standardError, c.standardError) << c.root;
    }
}

// The root is used as given and children are joined with one more slash, hence "tree//d" but
// "tree/" for the root itself.
TEST_F(DiskmeterProgram, TrailingSlashRootKeepsItsSlash) {
    std::string f = myTemp.makeFile("tree/d/f", 9000);
    EXPECT_EQ(scan(myTree + "/").output,
              "^start$\n" + line(blocksOf(f), myTree + "//d") + line(blocksOf(f), myTree + "/"));
}

TEST_F(DiskmeterProgram, WritesNamesAsRawBytes) {
    long long total = 0;
    // The last name contains a line's ending and the next line's beginning, so names are not
    // escaped and "$", newline, "^" alone does not prove a line boundary.
    for (std::string name :
         {std::string("tab\there"), std::string("new\nline"), std::string("bad\xff\xfe"), std::string("dollar$\n^")}) {
        total += blocksOf(myTemp.makeFile("tree/" + name + "/f", 5000));
    }
    std::string expected = "^start$\n";
    for (const std::string& name : namesInReadOrder(myTree)) {
        expected += line(blocksOf(myTree + "/" + name + "/f"), myTree + "/" + name);
    }
    expected += line(total, myTree);
    EXPECT_EQ(scan(myTree).output, expected);
}

TEST_F(DiskmeterProgram, PathsLongerThanPathMaxCountNothing) {
    // A chain of directories whose paths outgrow PATH_MAX, made with
    // descriptor-relative calls; a file near the top and one at the bottom.
    const std::string name(200, 'n');
    std::string shallow = myTemp.makeFile("tree/top", 9000);
    qv::core::UniqueFd fd(::open(myTree.c_str(), O_RDONLY | O_DIRECTORY));
    std::size_t depth = 0;
    std::string path = myTree;
    // Each level adds 201 bytes, so the more than 20 levels asserted below give at least 21 * 201
    // = 4221 bytes, beyond Linux's PATH_MAX of 4096 even without the prefix.
    while (path.size() < 2 * PATH_MAX) {
        ASSERT_EQ(::mkdirat(fd.get(), name.c_str(), 0755), 0);
        // openat() runs before reset() closes the parent descriptor it starts from.
        fd.reset(::openat(fd.get(), name.c_str(), O_RDONLY | O_DIRECTORY));
        path += "/" + name;
        ++depth;
    }
    qv::core::UniqueFd deep(::openat(fd.get(), "bottom", O_WRONLY | O_CREAT, 0600));
    ASSERT_EQ(::write(deep.get(), std::string(9000, 'x').data(), 9000), 9000);
    ASSERT_GT(depth, 20u);

    Scan result = scan(myTree);
    EXPECT_EQ(result.output, "^start$\n" + line(blocksOf(shallow), myTree));
}

TEST_F(DiskmeterProgram, ArgumentsAndAnUnopenableOutput) {
    myTemp.makeFile("tree/f", 9000);
    for (auto arguments :
         {std::vector<std::string>{DISKMETER_PROGRAM}, std::vector<std::string>{DISKMETER_PROGRAM, myTree}}) {
        qv::testsupport::ProgramResult result = qv::testsupport::runProgram(arguments);
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(result.standardOutput, "");  // ended before measuring anything
    }
    qv::testsupport::ProgramResult unopenable = qv::testsupport::runProgram(
        {DISKMETER_PROGRAM, myTree, myTemp / "no-such-dir/out", myTemp / "no-control", "extra"});
    EXPECT_EQ(unopenable.exitStatus, 0);
    // rfind() from position 0 can match only at the start, so this checks the prefix: the volume
    // figures are printed even though OUTPUT cannot be opened.
    EXPECT_EQ(unopenable.standardOutput.rfind("/\n", 0), 0u);
}

TEST_F(DiskmeterProgram, StartedWithStandardDescriptorsClosed) {
    // /proc is a mount point: its line goes to standard error, never into
    // the output file, which would otherwise be opened as descriptor 2.
    for (const char* closing : {"2>&-", "<&- >&- 2>&-", ">&-"}) {
        SCOPED_TRACE(closing);
        // After -c and its script, the program becomes $0 and the rest "$@". exec replaces the
        // shell, so the program itself starts with the descriptors closed and the exit status is
        // its own.
        qv::testsupport::ProgramResult result = qv::testsupport::runProgram(
            {"/bin/sh", "-c", std::string("exec \"$0\" \"$@\" ") + closing, DISKMETER_PROGRAM, "/proc", myOutputPath});
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(qv::testsupport::readFile(myOutputPath), "^start$\n");
    }
}

TEST_F(DiskmeterProgram, PrintsTheRootVolumeFigures) {
    struct statvfs volume {};
    ASSERT_EQ(::statvfs("/", &volume), 0);
    std::istringstream lines(scan(myTree).program.standardOutput);
    std::vector<std::string> got;
    for (std::string text; std::getline(lines, text);) got.push_back(text);
    ASSERT_EQ(got.size(), 7u);  // "/System/Volumes/Data" does not exist here
    EXPECT_EQ(got[0], "/");
    EXPECT_FALSE(got[1].empty());
    EXPECT_FALSE(got[2].empty());
    EXPECT_EQ(got[3], "block size " + std::to_string(volume.f_frsize));
    // Totals are in 512-byte units: 1000 blocks of 4096 bytes give 8000.
    EXPECT_EQ(got[4], "total      " + std::to_string(volume.f_blocks * volume.f_frsize / 512));
    ASSERT_EQ(got[5].substr(0, 11), "free       ");
    ASSERT_EQ(got[6].substr(0, 11), "remaining  ");
    // Free space can change between statvfs() and the run, so only the relation is checked:
    // remaining is total minus free. The labels are padded to 11 characters.
    EXPECT_EQ(std::stoull(got[6].substr(11)), std::stoull(got[4].substr(11)) - std::stoull(got[5].substr(11)));
}

TEST_F(DiskmeterProgram, ControlFileReadAtStart) {
    std::string f = myTemp.makeFile("tree/f", 9000);
    const std::string walked = "^start$\n" + line(blocksOf(f), myTree);
    const std::string cancelled = "^start$\n^cancel$\n";
    const std::string control = myTemp / "control";
    enum class Kind { RegularFile, Fifo };
    struct Case {
        const char* what;
        Kind kind;
        std::string content;
        std::vector<std::string> extra;
        std::string expected;
    };
    // The word counts as a prefix, matched exactly from the first byte: "cancelled" cancels,
    // "Cancel" and " cancel" do not. A cancel found at the start leaves no directory line, not
    // even the root's.
    const Case cases[] = {
        {"holds cancel", Kind::RegularFile, "cancel\n", {control}, cancelled},
        {"holds cancelled", Kind::RegularFile, "cancelled", {control}, cancelled},
        {"capital", Kind::RegularFile, "Cancel\n", {control}, walked},
        {"leading blank", Kind::RegularFile, " cancel", {control}, walked},
        {"empty", Kind::RegularFile, "", {control}, walked},
        {"missing", Kind::RegularFile, "cancel", {myTemp / "missing"}, walked},
        {"no control argument", Kind::RegularFile, "cancel", {}, walked},
        {"fifo holds cancel", Kind::Fifo, "cancel\n", {control}, cancelled},
        {"fifo holds other", Kind::Fifo, "stop\n", {control}, walked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::unlink(control.c_str());
        // Declared outside the branch so that the FIFO stays open during the scan. As it is also a
        // write end, the program gets no end of file there and must not wait for one.
        qv::core::UniqueFd fifo;
        if (c.kind == Kind::RegularFile) {
            qv::testsupport::writeFile(control, c.content);
        } else {
            ASSERT_EQ(::mkfifo(control.c_str(), 0600), 0);
            fifo.reset(::open(control.c_str(), O_RDWR | O_NONBLOCK));  // keeps the written bytes in the pipe
            ASSERT_EQ(::write(fifo.get(), c.content.data(), c.content.size()), (ssize_t)c.content.size());
        }
        EXPECT_EQ(scan(myTree, c.extra).output, c.expected);
    }
}

}  // namespace
