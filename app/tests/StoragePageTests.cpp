// The Storage page end to end: a folder typed into the page, the real diskmeter scanning a
// generated tree, the page following the bound model to the end and listing the largest
// folders; a cancel midway leaving partial sizes; a second scan and unreadable folders refused
// with alerts.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Alerts.h"
#include "AppFixture.h"
#include "DisplayText.h"
#include "support/MainLoop.h"
#include "testsupport/Files.h"
#include "testsupport/TempDirectory.h"

namespace qv::app::test {
namespace {

using web::testing::runUntil;

class StoragePageTest : public AppTest {
protected:
    kit::QVWebView& page() { return *myWindow->storage().view(); }

    // The tree's rows as the page shows them: "size name" per line.
    static constexpr const char* treeRows =
        "Array.from(document.querySelectorAll('#tree-space .folder-row'))"
        ".map(r => r.querySelector('.size').textContent + ' ' + r.querySelector('.name').textContent).join('\\n')";

    // Chains of directories as deep as paths may grow, a small file at every level: a walk that
    // takes long enough for a cancel to land midway, however fast the machine lists entries.
    void makeDeepTree(int chains) {
        const int depth = static_cast<int>((3900 - myTree.path().size()) / 2);
        for (int chain = 0; chain < chains; ++chain) {
            int directory = ::open(myTree.makeDirectory("c" + std::to_string(chain)).c_str(), O_RDONLY | O_DIRECTORY);
            ASSERT_GE(directory, 0);
            for (int level = 0; level < depth; ++level) {
                const int file = ::openat(directory, "f", O_WRONLY | O_CREAT | O_EXCL, 0644);
                ASSERT_GE(file, 0);
                ASSERT_EQ(::write(file, "data", 4), 4);
                ::close(file);
                ASSERT_EQ(::mkdirat(directory, "a", 0755), 0);
                const int below = ::openat(directory, "a", O_RDONLY | O_DIRECTORY);
                ::close(directory);
                ASSERT_GE(below, 0);
                directory = below;
            }
            ::close(directory);
        }
    }

    testsupport::TempDirectory myTree;
};

TEST_F(StoragePageTest, AScanFollowsThroughTheBoundModelToTheEndAndListsTheLargestFolders) {
    myTree.makeFile("photos/2025/a.jpg", 300 * 1024);
    myTree.makeFile("photos/b.jpg", 100 * 1024);
    myTree.makeFile("music/c.ogg", 150 * 1024);
    myTree.makeFile("notes/d.txt", 5 * 1024);
    // A name that would be markup if it went into the page as HTML.
    myTree.makeFile("<em>marked/e.bin", 40 * 1024);
    // The page is never reloaded during the scan: this mark would be lost.
    ASSERT_TRUE(waitForSteadyPage(page()));
    evaluate(page(), "window.unreloaded = 'yes'; 1");

    startScan(myTree.path());
    EXPECT_TRUE(pageShows(page(), "document.getElementById('progress').value", "100"));

    const auto size = [&](std::initializer_list<const char*> files) {
        long long blocks = 0;
        for (const char* file : files) blocks += testsupport::blocksOf(myTree / file);
        return scanreader::humanSize(static_cast<std::uint64_t>(blocks) * 512);
    };
    const std::string whole = size({"photos/2025/a.jpg", "photos/b.jpg", "music/c.ogg", "notes/d.txt", "<em>marked/e.bin"});
    EXPECT_TRUE(pageShows(page(), "document.getElementById('status').textContent",
                          "Finished: 6 folders with data, " + whole + "."));
    const std::string root = myTree.path();
    // Every folder expanded: the tree's rows, largest first below each folder.
    for (FolderTree::Index folder = 0; folder < myWindow->storage().tree()->count(); ++folder) {
        myWindow->storage().select(folder);
    }
    myWindow->storage().select(FolderTree::Root);
    const std::string rows = whole + " " + root + "\n" + size({"photos/2025/a.jpg", "photos/b.jpg"}) + " photos\n" +
                             size({"photos/2025/a.jpg"}) + " 2025\n" + size({"music/c.ogg"}) + " music\n" +
                             size({"<em>marked/e.bin"}) + " <em>marked\n" + size({"notes/d.txt"}) + " notes";
    EXPECT_TRUE(pageShows(page(), treeRows, rows)) << evaluate(page(), treeRows);
    EXPECT_EQ(evaluate(page(), "document.querySelectorAll('#tree em, #picture em').length"), "0")
        << "a name became markup";
    EXPECT_EQ(evaluate(page(), "window.unreloaded"), "yes");

    const auto& result = myWindow->storage().lastResult();
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->cancelled);
    EXPECT_EQ(result->root, root);
    EXPECT_TRUE(myAlerts->shown().empty());
}

// A scanner whose output passes through a pipe: the first 64 KiB reach the output file at once,
// the rest only once the control file (the third argument) says "cancel". diskmeter, blocked on the
// full pipe, is still midway through its walk when the cancel comes, however fast it walks and
// however slowly the page reads.
std::string scannerHeldMidway(const testsupport::TempDirectory& directory, const std::string& diskmeter) {
    const std::string path = directory / "held-diskmeter";
    testsupport::writeFile(path, "#!/bin/sh\n"
                                 "pipe=\"$2.pipe\"\n"
                                 "mkfifo -m 600 \"$pipe\" || exit 1\n"
                                 "'" + diskmeter + "' \"$1\" \"$pipe\" \"$3\" &\n"
                                 "{ dd bs=65536 count=1 iflag=fullblock 2>/dev/null\n"
                                 "  i=0\n"
                                 "  until grep -q cancel \"$3\" 2>/dev/null || [ $i -ge 4000 ]; do\n"
                                 "    i=$((i + 1)); sleep 0.005\n"
                                 "  done\n"
                                 "  cat; } < \"$pipe\" > \"$2\"\n"
                                 "wait\n"
                                 "rm -f \"$pipe\"\n");
    ::chmod(path.c_str(), 0700);
    return path;
}

TEST_F(StoragePageTest, CancelMidwayLeavesThePartialSizes) {
    makeDeepTree(4);
    testsupport::TempDirectory programs;
    myWindow->storage().setScanner(
        scannerHeldMidway(programs, StorageScan::locateScanner().value_or("(no diskmeter beside the test)")));
    startScan(myTree.path());
    // Once the walk has finished its first folders, as the page shows.
    ASSERT_TRUE(pageShows(page(), "/folders so far/.test(document.getElementById('status').textContent)", "true"));
    // The page's own action, as its Cancel button sends it.
    ASSERT_TRUE(myWindow->storage().cancelScan());
    EXPECT_TRUE(
        pageShows(page(), "document.getElementById('status').textContent", "Cancelled: the sizes below are partial."));
    const auto& result = myWindow->storage().lastResult();
    ASSERT_TRUE(result);
    ASSERT_TRUE(result->cancelled) << "the walk ended before the cancel reached it";
    // Partial: fewer folders than the tree holds, the largest sum below the whole tree's.
    ASSERT_FALSE(result->largest.empty());
    EXPECT_LT(result->directories, 4 * ((3900 - myTree.path().size()) / 2));
    const std::uint64_t whole = 4 * ((3900 - myTree.path().size()) / 2) * testsupport::blocksOf(myTree / "c0/f");
    EXPECT_LT(result->largest.front().blocks, whole);
    EXPECT_TRUE(pageShows(page(), "document.querySelectorAll('#tree-space .folder-row').length > 1", "true"));
    EXPECT_NE(evaluate(page(), "document.getElementById('progress').value"), "100");
    EXPECT_TRUE(myAlerts->shown().empty());
}

TEST_F(StoragePageTest, ASecondScanWhileOneRunsIsRefusedAndTheFirstGoesOn) {
    makeDeepTree(2);
    startScan(myTree.path());
    ASSERT_TRUE(runUntil([&] { return myWindow->storage().isScanning(); }));
    click(page(), "scan");
    ASSERT_TRUE(runUntil([&] { return !myAlerts->shown().empty(); }));
    EXPECT_EQ(myAlerts->shown()[0].message, "A scan is already running.");
    EXPECT_EQ(myAlerts->shown()[0].informative,
              "Wait for the scan of " + myTree.path() + " to end, or cancel it, before you start another one.");
    // The first scan was not disturbed: it ends on its own, complete.
    ASSERT_TRUE(runUntil([&] { return myWindow->storage().lastResult().has_value(); }, std::chrono::seconds(60)));
    EXPECT_FALSE(myWindow->storage().lastResult()->cancelled);
    EXPECT_EQ(myAlerts->shown().size(), 1u);
}

TEST_F(StoragePageTest, AFolderThatCannotBeReadIsRefusedWithAnAlert) {
    const std::string file = myTree.write("plain.txt", "not a folder");
    const struct {
        std::string folder;
        std::string message;
    } cases[] = {
        {myTree / "missing", notice::FolderUnreadable},
        {file, notice::FolderUnreadable},
    };
    std::size_t seen = 0;
    for (const auto& c : cases) {
        startScan(c.folder);
        ASSERT_TRUE(runUntil([&] { return myAlerts->shown().size() > seen; })) << c.folder;
        EXPECT_EQ(myAlerts->shown()[seen].message, c.message);
        ++seen;
        EXPECT_FALSE(myWindow->storage().isScanning());
    }
    EXPECT_EQ(myAlerts->shown()[0].informative, aboutItem(myTree / "missing", "No such file or directory."));
    EXPECT_EQ(myAlerts->shown()[1].informative, aboutItem(file, "It is not a folder."));
}

}  // namespace
}  // namespace qv::app::test
