// diskmeter as the application runs it, without a display: the events of a whole walk, a
// cancel written into the control file, the private directory of the run (mode 0700, removed
// with the scan), and a backlog of lines read in slices that leave the loop free between them.
#include <sys/stat.h>

#include <glib.h>
#include <gtest/gtest.h>

#include "StorageScan.h"
#include "support/MainLoop.h"
#include "testsupport/Files.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/TempDirectory.h"

namespace qv::app::test {
namespace {

using web::testing::runUntil;

// What the scan's events have delivered so far. The optional stays empty until the finished event
// arrives, so the tests wait on it to learn that the walk is over.
struct Seen {
    std::vector<std::pair<std::uint64_t, std::string>> directories;
    std::optional<bool> cancelled;
};

// The closures keep a reference to seen, not a copy, so seen must outlive the scan. The tests
// declare it before the scan, which is therefore destroyed first.
StorageScan::Events recordInto(Seen& seen) {
    StorageScan::Events events;
    events.directory = [&seen](std::uint64_t blocks, const std::string& path) {
        seen.directories.emplace_back(blocks, path);
    };
    events.finished = [&seen](bool cancelled) { seen.cancelled = cancelled; };
    return events;
}

// The private directories below parent.
std::vector<std::string> runDirectories(const std::string& parent) {
    std::vector<std::string> found;
    for (const auto& name : testsupport::namesInReadOrder(parent)) {
        if (name.starts_with("qv-diagnostics-scan-")) found.push_back(parent + "/" + name);
    }
    return found;
}

class StorageScanTest : public ::testing::Test {
protected:
    // Without a scanner the placeholder text becomes the program path, so a test fails at its
    // ASSERT on start and not on an empty optional.
    std::string scanner() { return StorageScan::locateScanner().value_or("(no diskmeter beside the test)"); }

    testsupport::TempDirectory myTree;
    testsupport::TempDirectory myTemporary;
    // Declared after myTemporary because its initializer reads that folder's path. Members are
    // destroyed in reverse order, so this one also goes before the folder does.
    testsupport::ScopedEnvironment myTMPDIR{"TMPDIR", myTemporary.path().c_str()};
};

TEST_F(StorageScanTest, AWalkReportsEveryFolderInPostOrderFromAPrivateDirectoryThatGoesWithTheScan) {
    myTree.makeFile("a/b/one", 20000);
    myTree.makeFile("a/two", 9000);
    Seen seen;
    auto scan = StorageScan::start(scanner(), myTree.path(), recordInto(seen));
    ASSERT_TRUE(scan) << scan.error().text();
    const auto directories = runDirectories(myTemporary.path());
    ASSERT_EQ(directories.size(), 1u);
    struct stat status {};
    ASSERT_EQ(::stat(directories[0].c_str(), &status), 0);
    // The mask keeps the set-id and sticky bits as well, so the mode must be exactly 0700.
    EXPECT_EQ(status.st_mode & 07777, 0700u);

    ASSERT_TRUE(runUntil([&] { return seen.cancelled.has_value(); }));
    EXPECT_FALSE(*seen.cancelled);
    EXPECT_FALSE((*scan)->isRunning());
    EXPECT_FALSE((*scan)->cancel()) << "a cancel after the end is refused";
    const auto one = static_cast<std::uint64_t>(testsupport::blocksOf(myTree / "a/b/one"));
    const auto two = static_cast<std::uint64_t>(testsupport::blocksOf(myTree / "a/two"));
    // A folder is reported after those below it, with their blocks included: a/b gives one, then a
    // gives one + two. The root holds no files of its own, so it repeats a's sum.
    const decltype(seen.directories) expected = {
        {one, myTree / "a/b"}, {one + two, myTree / "a"}, {one + two, myTree.path()}};
    EXPECT_EQ(seen.directories, expected);

    // This empties the pointer held inside the result, which destroys the scan while the result
    // itself stays valid.
    scan->reset();
    EXPECT_TRUE(runDirectories(myTemporary.path()).empty()) << "the private directory outlived the scan";
}

// A scanner that holds diskmeter back until its control file (the third argument) says
// "cancel": the child cannot finish its walk before the cancel is written, however fast it is.
std::string scannerHeldUntilCancel(const testsupport::TempDirectory& directory, const std::string& diskmeter) {
    const std::string path = directory / "held-diskmeter";
    testsupport::writeFile(path, "#!/bin/sh\n"
                                 "i=0\n"
                                 "until grep -q cancel \"$3\" 2>/dev/null || [ $i -ge 2000 ]; do\n"
                                 "  i=$((i + 1)); sleep 0.005\n"
                                 "done\n"
                                 "exec '" + diskmeter + "' \"$@\"\n");
    ::chmod(path.c_str(), 0700);
    return path;
}

TEST_F(StorageScanTest, ACancelWrittenAtOnceStopsTheWalkBeforeItCountsAnything) {
    // diskmeter reads what the control file already holds before it walks.
    myTree.makeFile("a/one", 20000);
    Seen seen;
    testsupport::TempDirectory programs;
    auto scan = StorageScan::start(scannerHeldUntilCancel(programs, scanner()), myTree.path(), recordInto(seen));
    ASSERT_TRUE(scan) << scan.error().text();
    ASSERT_TRUE((*scan)->cancel());
    ASSERT_TRUE(runUntil([&] { return seen.cancelled.has_value(); }));
    EXPECT_TRUE(*seen.cancelled);
    EXPECT_TRUE(seen.directories.empty());
}

// A stand-in for diskmeter whose whole stream appears at once, as a loop that was held up finds
// it: the prepared stream is moved into the output path and the program ends.
std::string scannerWithWholeStream(const testsupport::TempDirectory& directory, const std::string& stream) {
    const std::string path = directory / "instant-diskmeter";
    testsupport::writeFile(path, "#!/bin/sh\n"
                                 "cp '" + stream + "' \"$2.part\" && mv \"$2.part\" \"$2\"\n");
    ::chmod(path.c_str(), 0700);
    return path;
}

TEST_F(StorageScanTest, ABacklogOfLinesIsReadOverSeveralTurnsOfTheLoopWithNothingLostOrReordered) {
    constexpr int Folders = 200000;
    testsupport::TempDirectory programs;
    std::string stream = "^start$\n";
    decltype(Seen::directories) expected;
    for (int i = 0; i < Folders; ++i) {
        expected.emplace_back(static_cast<std::uint64_t>(i), myTree / ("d" + std::to_string(i)));
        stream += "^" + std::to_string(i) + "\t" + expected.back().second + "$\n";
        if (i % 50000 == 0) stream += "^-" + std::to_string(i / 2000) + "$\n";
    }
    expected.emplace_back(7u, myTree.path());
    stream += "^7\t" + myTree.path() + "$\n";
    testsupport::writeFile(programs / "stream", stream);

    Seen seen;
    std::vector<std::uint64_t> progress;
    auto events = recordInto(seen);
    events.progress = [&](std::uint64_t percent) { progress.push_back(percent); };
    // Counts the turns of the loop that come while the backlog is being read.
    struct Turns {
        const Seen* seen;
        std::size_t total;
        int between = 0;
    } turns{&seen, expected.size()};
    const guint probe = g_timeout_add(
        1,
        +[](gpointer data) -> gboolean {
            auto& turns = *static_cast<Turns*>(data);
            const std::size_t got = turns.seen->directories.size();
            turns.between += got > 0 && got < turns.total;
            return G_SOURCE_CONTINUE;
        },
        &turns);
    auto scan = StorageScan::start(scannerWithWholeStream(programs, programs / "stream"), myTree.path(),
                                   std::move(events));
    ASSERT_TRUE(scan) << scan.error().text();
    const bool ended = runUntil([&] { return seen.cancelled.has_value(); });
    g_source_remove(probe);
    ASSERT_TRUE(ended);
    EXPECT_FALSE(*seen.cancelled);
    EXPECT_EQ(seen.directories, expected) << "the finish came before every line was read, or lines were lost";
    EXPECT_EQ(progress, (std::vector<std::uint64_t>{0, 25, 50, 75}));
    // Read in one go, the loop would not have turned once between the first line and the last.
    EXPECT_GE(turns.between, 2);
}

TEST_F(StorageScanTest, AScannerThatCannotStartIsAnErrorAndLeavesNoDirectory) {
    Seen seen;
    const auto scan = StorageScan::start(myTree / "no-such-program", myTree.path(), recordInto(seen));
    ASSERT_FALSE(scan);
    EXPECT_NE(scan.error().text().find("could not be started"), std::string::npos) << scan.error().text();
    EXPECT_TRUE(runDirectories(myTemporary.path()).empty());
}

}  // namespace
}  // namespace qv::app::test
