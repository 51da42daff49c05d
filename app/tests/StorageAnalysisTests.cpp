// The Storage page as a disk-usage analyser, end to end on the real diskmeter and WebKitGTK:
// the tree against diskmeter's own stream of a generated tree, the picture's drill-down and way
// back by mouse and keyboard, and a folder moved to a private trash after the confirmation.
#include <sys/stat.h>
#include <sys/statfs.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "AppFixture.h"
#include "ReportFile.h"
#include "DisplayText.h"
#include "ScanProtocol.h"
#include "StorageScan.h"
#include "support/MainLoop.h"
#include "testsupport/Files.h"
#include "testsupport/TempDirectory.h"

namespace qv::app::test {
namespace {

using web::testing::runUntil;

// The trash goes into XDG_DATA_HOME, which GLib reads once per process: it is set to a fresh
// directory before any test (or GTK) can ask, so no test ever touches the user's own trash.
class PrivateTrash : public ::testing::Environment {
public:
    // The lambda runs once, on the first call, and later calls return the same path. An unset or
    // empty TMPDIR falls back to /tmp.
    static const std::string& dataHome() {
        static const std::string home = [] {
            const char* temporary = std::getenv("TMPDIR");
            std::string pattern = std::string(temporary && *temporary ? temporary : "/tmp") + "/qv-trash-XXXXXX";
            // mkdtemp puts the name it made into the string's own buffer, so pattern holds the
            // real directory from here on. A failure aborts the program: going on without the
            // variable set would send trashed folders to the user's own trash.
            if (!::mkdtemp(pattern.data())) std::abort();
            ::setenv("XDG_DATA_HOME", pattern.c_str(), 1);
            return pattern;
        }();
        return home;
    }
    // Runs after the last test of the program, so the trash directory outlives the single tests
    // and what one of them trashed is still there for the next.
    void TearDown() override { std::filesystem::remove_all(dataHome()); }
};
// Initialising this variable sets XDG_DATA_HOME while the program is still starting, before main()
// runs any test. GoogleTest takes ownership of the environment object, so nothing here deletes it.
const auto* const privateTrash = [] {
    PrivateTrash::dataHome();
    return ::testing::AddGlobalTestEnvironment(new PrivateTrash);
}();

// Gives each test an empty folder tree of its own to fill and scan. The helpers look at two sides:
// storage() is the state held in this process, page() is the web view, whose drawing follows
// later. After a change, wait before reading the page.
class StorageAnalysisTest : public AppTest {
protected:
    kit::QVWebView& page() { return *myWindow->storage().view(); }
    StoragePage& storage() { return myWindow->storage(); }

    // Waits for the result first and for the drawing second, so callers can read crumbs and tiles
    // straight away. The first wait is met by any result already there, which is why the test that
    // scans twice waits on isScanning() for its second scan.
    void scanToTheEnd() {
        startScan(myTree.path());
        ASSERT_TRUE(runUntil([&] { return storage().lastResult().has_value(); }, std::chrono::seconds(60)));
        ASSERT_TRUE(waitForDrawn());
    }
    // The page has drawn the last tree it was sent.
    bool waitForDrawn() {
        // published() is read once, before the wait begins, so call this after the change that is
        // to be drawn. String() makes the page's counter text, to compare with to_string.
        return pageShows(page(), "String(window.storageDrawn)", std::to_string(storage().published()));
    }
    // Reads the path as it stands, without waiting: the root alone, or "root > video" one level
    // down.
    std::string crumbs() {
        return evaluate(page(), "Array.from(document.querySelectorAll('#crumbs .crumb')).map(c => c.textContent)"
                                ".join(' > ')");
    }
    // A tile's title starts with the folder's name, then a spaced em dash; the cut keeps the name.
    // The names come in document order, which the tests expect to be largest first.
    std::string tileNames() {
        return evaluate(page(), "Array.from(document.querySelectorAll('#picture g.folder'))"
                                ".map(g => g.querySelector('title').textContent.split(' \\u2014 ')[0]).join(',')");
    }
    // The comma ends the name in the label, so "old" does not match a folder called "older". The
    // tiles are SVG groups, which have no click() method, hence the dispatched event; it does not
    // bubble. The closing 1 gives the script a plain value to return.
    void clickTile(const std::string& name) {
        evaluate(page(), "Array.from(document.querySelectorAll('#picture g.folder')).find(g => "
                         "g.getAttribute('aria-label').startsWith(" +
                             literal(name + ",") + ")).dispatchEvent(new MouseEvent('click')); 1");
    }

    testsupport::TempDirectory myTree;
};

// Checks the same scan three ways: the stream diskmeter writes by itself, the tree held in this
// process, and the rows in the page. The stream is the reference, and the expected row order is
// worked out from it alone.
TEST_F(StorageAnalysisTest, TheTreeHoldsEveryFolderOfTheStreamWithItsSizeLargestFirst) {
    // Sizes all different, so the order is the sizes' alone; wide and a few levels deep.
    int file = 0;
    // Makes 80 folders: the root, 6 at the top, 30 in the middle and 43 leaves, as (top + middle)
    // % 4 gives some middle folders no leaf and others up to three.
    for (int top = 0; top < 6; ++top) {
        for (int middle = 0; middle < 5; ++middle) {
            for (int leaf = 0; leaf < (top + middle) % 4; ++leaf) {
                const std::string folder =
                    "t" + std::to_string(top) + "/m" + std::to_string(middle) + "/l" + std::to_string(leaf);
                // 7 and 97 share no factor, so the 43 leaf files all get different sizes, and the
                // added 1 keeps a file from being empty. File 1 has 8 units of 4096 bytes; file 14
                // has 98 % 97 + 1 = 2.
                myTree.makeFile(folder + "/f", static_cast<std::size_t>(4096 * (1 + (++file) * 7 % 97)));
            }
            // The steps 11 and 29 cannot cancel out in these ranges, so the 30 sizes differ: from
            // 3 units for t0/m0 up to 3 + 55 + 116 = 174 for t5/m4.
            myTree.makeFile("t" + std::to_string(top) + "/m" + std::to_string(middle) + "/own",
                            static_cast<std::size_t>(4096 * (3 + top * 11 + middle * 29)));
        }
    }
    // diskmeter alone, into a file: the stream the page must agree with.
    testsupport::TempDirectory output;
    const auto scanner = StorageScan::locateScanner();
    ASSERT_TRUE(scanner);
    // The stream goes to a directory outside the scanned tree, so writing it does not change what
    // the page's own scan measures afterwards.
    ASSERT_EQ(std::system((*scanner + " " + myTree.path() + " " + (output / "stream") + " >/dev/null 2>&1").c_str()), 0);
    std::map<std::string, std::uint64_t> stream;
    scanreader::ScanProtocolReader reader([&](const scanreader::ScanLine& line) {
        if (line.kind == scanreader::ScanLine::Kind::Directory) stream[line.path] = line.number;
    });
    reader.feed(testsupport::readFile(output / "stream"));
    // Guards against a stream that was empty or not understood, with which the comparisons below
    // would have little or nothing to check.
    ASSERT_GT(stream.size(), 30u);

    scanToTheEnd();
    const FolderTree& tree = *storage().tree();
    // Equal counts, together with finding each path of the stream in the tree, show that neither
    // side has a folder the other lacks.
    ASSERT_EQ(tree.count(), stream.size()) << "a folder more or less than the stream";
    for (const auto& [path, blocks] : stream) {
        const auto folder = tree.find(path);
        ASSERT_NE(folder, FolderTree::None) << path;
        EXPECT_EQ(tree.blocks(folder), blocks) << path;
    }
    // The page's rows with everything expanded: depth first, each folder's children by size.
    for (FolderTree::Index folder = 0; folder < tree.count(); ++folder) storage().select(folder);
    // The rows in the page are compared with the start of the expected list, whose first row is
    // the root, so the root is selected last.
    storage().select(FolderTree::Root);
    std::vector<std::string> expected;
    // A stack of folders still to be listed. Taking from the back and pushing a folder's children
    // there lists a whole subtree before its next sibling.
    std::vector<std::string> pending{myTree.path()};
    while (!pending.empty()) {
        const std::string path = pending.back();
        pending.pop_back();
        // Sizes are counted in blocks of 512 bytes. The root's row carries its full path, the
        // others just their last component.
        expected.push_back(scanreader::humanSize(stream[path] * 512) + " " +
                           (path == myTree.path() ? path : path.substr(path.rfind('/') + 1)));
        std::vector<std::string> children;
        for (const auto& [other, blocks] : stream) {
            // A direct child has no further slash after the parent's. For "/tmp/x" the search
            // starts at index 7: "/tmp/x/t0" has none from there and counts, "/tmp/x/t0/m1" has
            // one at 9 and does not.
            if (other.starts_with(path + "/") && other.find('/', path.size() + 1) == std::string::npos) {
                children.push_back(other);
            }
        }
        // Smallest first, because the stack is emptied from its end: the largest child is pushed
        // last and listed next.
        std::sort(children.begin(), children.end(), [&](const auto& a, const auto& b) { return stream[a] < stream[b]; });
        pending.insert(pending.end(), children.begin(), children.end());
    }
    ASSERT_TRUE(waitForDrawn());
    // Only a window of the rows is in the page; it is scrolled through.
    std::vector<std::string> shown;
    const std::string rowsScript = "Array.from(document.querySelectorAll('#tree-space .folder-row')).map(r => "
                                   "r.querySelector('.size').textContent + ' ' + r.querySelector('.name').textContent)"
                                   ".join('\\n')";
    const std::string text = evaluate(page(), rowsScript);
    // The last row has no line feed after it, so its end is the text's end, and start then passes
    // the size and stops the loop. Empty text gives no rows.
    for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
        end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        shown.push_back(text.substr(start, end - start));
    }
    // The page's state carries the number of all rows, which the rows present in the document
    // cannot show.
    ASSERT_EQ(evaluate(page(), "String(JSON.parse(document.getElementById('tree-state').textContent).rowCount)"),
              std::to_string(expected.size()));
    // Must stop the test on failure: the next line steps shown.size() places into expected and
    // would run past its end.
    ASSERT_LE(shown.size(), expected.size());
    EXPECT_EQ(shown, std::vector<std::string>(expected.begin(), expected.begin() + static_cast<long>(shown.size())));
    EXPECT_TRUE(myAlerts->shown().empty());
}

// The sizes fix the order of the tiles: video 800 KiB, music 300, docs 50, and inside video films
// 600 before clips 200.
TEST_F(StorageAnalysisTest, ThePictureDrillsDownByClickAndKeyboardAndComesBackUp) {
    myTree.makeFile("video/films/long.mkv", 600 * 1024);
    myTree.makeFile("video/clips/short.mp4", 200 * 1024);
    myTree.makeFile("music/a.ogg", 300 * 1024);
    myTree.makeFile("docs/b.txt", 50 * 1024);
    scanToTheEnd();
    const std::string root = myTree.path();
    EXPECT_EQ(crumbs(), root);
    EXPECT_EQ(tileNames(), "video,music,docs");

    clickTile("video");
    // The click is answered by a later redraw, so the crumbs are polled here; once they have
    // changed, the tiles are read directly.
    EXPECT_TRUE(pageShows(page(), "Array.from(document.querySelectorAll('#crumbs .crumb')).map(c => c.textContent)"
                                  ".join(' > ')",
                          root + " > video"));
    EXPECT_EQ(tileNames(), "films,clips");
    EXPECT_EQ(storage().selected(), storage().tree()->find(root + "/video"));
    EXPECT_TRUE(pageShows(page(), "document.querySelector('#tree-space .selected .name').textContent", "video"))
        << "the tree follows the picture";

    // By keyboard: a tile has the focus, Enter opens it, Backspace goes back up.
    evaluate(page(), "document.querySelector('#picture g.folder').focus(); document.activeElement"
                     ".dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter', bubbles: true})); 1");
    EXPECT_TRUE(pageShows(page(), "document.querySelector('#crumbs [aria-current]').textContent", "films"));
    // The Backspace below is sent to whatever has the focus, so it reaches the picture only if the
    // focus is still inside after the redraw.
    EXPECT_EQ(evaluate(page(), "String(document.getElementById('picture').contains(document.activeElement))"), "true")
        << "the focus stays in the picture";
    evaluate(page(), "document.activeElement.dispatchEvent(new KeyboardEvent('keydown', {key: 'Backspace', "
                     "bubbles: true})); 1");
    EXPECT_TRUE(pageShows(page(), "document.querySelector('#crumbs [aria-current]').textContent", "video"));
    // The button goes up one level like Backspace did: films to video by key, then video to the
    // root here.
    click(page(), "up");
    EXPECT_TRUE(pageShows(page(), "document.querySelector('#crumbs [aria-current]').textContent", root));
    EXPECT_EQ(tileNames(), "video,music,docs");
    EXPECT_EQ(evaluate(page(), "String(document.getElementById('up').disabled)"), "true") << "no way up from the root";
}

TEST_F(StorageAnalysisTest, AFolderGoesToTheTrashAfterTheCriticalConfirmationAndLeavesTheTree) {
    myTree.makeFile("keep/a.bin", 100 * 1024);
    myTree.makeFile("old/cache/b.bin", 300 * 1024);
    scanToTheEnd();
    const std::string root = myTree.path();
    const auto before = storage().tree()->blocks(FolderTree::Root);
    const auto old = storage().tree()->find(root + "/old");
    // Index, size and root total are all noted before the move, since the folder's blocks leave
    // the tree with it. The index stays usable for asking present().
    const std::uint64_t oldBlocks = storage().tree()->blocks(old);
    clickTile("old");
    // The selection must have arrived and been drawn before the button is pressed, as the button
    // acts on the selected folder.
    ASSERT_TRUE(runUntil([&] { return storage().selected() == old; }));
    ASSERT_TRUE(waitForDrawn());
    click(page(), "trash");
    // The alert answers with its first button, "Move to Trash".
    ASSERT_TRUE(runUntil([&] { return !storage().tree()->present(old); })) << "not trashed";
    ASSERT_FALSE(myAlerts->shown().empty());
    const std::string size = scanreader::humanSize(oldBlocks * 512);
    EXPECT_EQ(myAlerts->shown()[0].message, "Move \u201Cold\u201D (" + size + ") to the trash?");
    EXPECT_NE(myAlerts->shown()[0].informative.find(root + "/old"), std::string::npos);
    EXPECT_EQ(myAlerts->shown().size(), 1u) << myAlerts->shown().back().message;

    struct stat status {};
    EXPECT_NE(::lstat((root + "/old").c_str(), &status), 0) << "still in place";
    // A home trash keeps what it was given under Trash/files by its own name. Looking for the file
    // two levels down shows that the folder moved with its contents.
    EXPECT_EQ(::lstat((PrivateTrash::dataHome() + "/Trash/files/old/cache/b.bin").c_str(), &status), 0)
        << "not in the private trash";
    EXPECT_EQ(storage().tree()->blocks(FolderTree::Root), before - oldBlocks);
    // The window came back from the alert: the page is rebuilt and draws from the bound tree.
    ASSERT_TRUE(waitForSteadyPage(page()));
    EXPECT_TRUE(waitForDrawn());
    EXPECT_EQ(tileNames(), "keep") << "the picture still shows it";
    EXPECT_EQ(evaluate(page(), "Array.from(document.querySelectorAll('#tree-space .folder-row .name'))"
                               ".map(n => n.textContent).join(',')"),
              root + ",keep");
    EXPECT_EQ(evaluate(page(), "document.getElementById('status').textContent"),
              "Moved " + root + "/old (" + size + ") to the trash.");
}

// Saves a report of a first scan, changes the tree, scans again and compares. With the nominal
// sizes, grows gains 1200 KiB, the root goes from 560 to 1360 (+800), stays is unchanged and
// shrinks loses 400.
TEST_F(StorageAnalysisTest, AComparisonWithASavedReportOfTheSameTreeShowsWhatGrewAndShrank) {
    myTree.makeFile("grows/a.bin", 100 * 1024);
    myTree.makeFile("shrinks/b.bin", 400 * 1024);
    myTree.makeFile("shrinks/c.bin", 40 * 1024);
    myTree.makeFile("stays/d.bin", 20 * 1024);
    scanToTheEnd();
    testsupport::TempDirectory reports;
    const auto report = saveReport(*storage().lastResult(), reports.path());
    ASSERT_TRUE(report) << report.error().text();
    const auto blocks = [&](const char* file) { return static_cast<std::uint64_t>(testsupport::blocksOf(myTree / file)); };
    // Has to be read before the file is unlinked below.
    const std::uint64_t removed = blocks("shrinks/b.bin");

    myTree.makeFile("grows/more.bin", 900 * 1024);
    myTree.makeFile("grows/new/e.bin", 300 * 1024);
    ASSERT_EQ(::unlink((myTree / "shrinks/b.bin").c_str()), 0);
    startScan(myTree.path());
    // The first scan has already left a result, so the end of this one is seen by isScanning().
    ASSERT_TRUE(runUntil([&] { return !storage().isScanning(); }, std::chrono::seconds(60)));
    ASSERT_TRUE(waitForSteadyPage(page()));
    type(page(), "report", *report);
    ASSERT_TRUE(runUntil([&] { return storage().model()->myReport == *report; }));
    click(page(), "compare");
    const std::string rows = "Array.from(document.querySelectorAll('#comparison tbody tr')).map(r => r.className + ' ' + "
                             "Array.from(r.cells).map(c => c.textContent).join(' | ')).join('\\n')";
    const std::string root = myTree.path();
    const std::uint64_t added = blocks("grows/more.bin") + blocks("grows/new/e.bin");
    const auto size = [](std::uint64_t count) { return scanreader::humanSize(count * 512); };
    // Expected totals are sums of the files' blocks; the folders themselves add nothing.
    const std::uint64_t grewThen = blocks("grows/a.bin"), rootThen = grewThen + removed + blocks("shrinks/c.bin") + blocks("stays/d.bin");
    // Rows run from the largest growth to the largest loss: grows, root, stays, shrinks. The
    // folder grows/new gets no row, as the report does not list it, but its blocks count in grows
    // and the root. The unsigned difference added - removed needs added to be the larger.
    const std::string expected =
        "grown \u25B2 +" + size(added) + " | " + root + "/grows | " + size(grewThen) + " | " + size(grewThen + added) +
        "\ngrown \u25B2 +" + size(added - removed) + " | " + root + " | " + size(rootThen) + " | " +
        size(rootThen + added - removed) + "\nsame " + "no change | " + root + "/stays | " + size(blocks("stays/d.bin")) +
        " | " + size(blocks("stays/d.bin")) + "\nshrunk \u25BC \u2212" + size(removed) + " | " + root + "/shrinks | " +
        size(removed + blocks("shrinks/c.bin")) + " | " + size(blocks("shrinks/c.bin"));
    EXPECT_TRUE(pageShows(page(), rows, expected)) << evaluate(page(), rows);
    EXPECT_EQ(evaluate(page(), "document.getElementById('comparison-summary').textContent"),
              "4 folders the report lists: 2 grew, 1 shrank.");

    // A report of another folder is refused, and says of which.
    testsupport::TempDirectory other;
    other.makeFile("x/y.bin", 4096);
    ScanResult elsewhere;
    elsewhere.root = other.path();
    // A report's file name is made from its finish time, so an hour ahead keeps this one apart
    // from the report saved above.
    elsewhere.finished = std::chrono::system_clock::now() + std::chrono::hours(1);
    const auto foreign = saveReport(elsewhere, reports.path());
    ASSERT_TRUE(foreign);
    EXPECT_FALSE(storage().compareWithReport(*foreign));
    ASSERT_TRUE(runUntil([&] { return !myAlerts->shown().empty(); }));
    EXPECT_EQ(myAlerts->shown().back().message, "The report is of another folder.");
}

TEST_F(StorageAnalysisTest, TheVolumesTableShowsWhatStatfsSaysOfEveryMountedVolumeAndScansOneWithAClick) {
    ASSERT_TRUE(waitForSteadyPage(page()));
    ASSERT_TRUE(pageShows(page(), "String(document.querySelectorAll('#volumes tbody tr').length > 0)", "true"))
        << "no volumes listed";
    // The figures as statfs gives them now (the table was read when the page was made: a busy
    // volume's free space may have moved a little since, so it is read again first).
    storage().refreshVolumes();
    const auto& mounts = storage().volumes();
    ASSERT_FALSE(mounts.empty());
    std::string expected;
    for (const auto& mount : mounts) {
        struct statfs figures {};
        ASSERT_EQ(::statfs(mount.c_str(), &figures), 0) << mount;
        const std::uint64_t unit = figures.f_frsize;
        // Used space counts from all free blocks, but free space is what an unprivileged user may
        // take, so blocks reserved for root are in neither figure.
        const std::uint64_t used = (figures.f_blocks - figures.f_bfree) * unit, free = figures.f_bavail * unit;
        // The share is of used + free, not of the volume's size, and rounds up: 1 used and 2 free
        // give (100 + 2) / 3 = 34, while 1 and 1 give exactly 50.
        const std::uint64_t percent = (used * 100 + used + free - 1) / (used + free);
        if (!expected.empty()) expected += "\n";
        // The star stands in the type column's place; the script below writes the same one for
        // cell 1, and leaves out cells after the sixth.
        expected += mount + "|*|" + scanreader::humanSize(figures.f_blocks * unit) + "|" + scanreader::humanSize(used) + "|" +
                    scanreader::humanSize(free) + "|" + std::to_string(percent) + " %";
    }
    // The type column is the mount table's; it is checked apart, below.
    const std::string shown = "Array.from(document.querySelectorAll('#volumes tbody tr')).map(r => "
                              "Array.from(r.cells).slice(0, 6).map((c, i) => i == 1 ? '*' : "
                              "c.textContent).join('|')).join('\\n')";
    EXPECT_TRUE(pageShows(page(), shown, expected)) << evaluate(page(), shown);
    const std::string types = evaluate(page(), "Array.from(document.querySelectorAll('#volumes td.type'))"
                                               ".map(c => c.textContent).join(',')");
    // The commas around both texts make it a match of whole types: without them "tmpfs" would also
    // be found inside "devtmpfs".
    for (const char* pseudo : {"proc", "sysfs", "cgroup2", "devpts", "tmpfs", "devtmpfs", "mqueue"}) {
        EXPECT_EQ(("," + types + ",").find(std::string(",") + pseudo + ","), std::string::npos) << pseudo << " in " << types;
    }

    // One click scans a volume (cancelled at once: it may be the whole disk).
    click(page(), "scan-volume-0");
    ASSERT_TRUE(runUntil([&] { return storage().isScanning(); }));
    EXPECT_EQ(storage().model()->myFolder, mounts[0]);
    storage().cancelScan();
    ASSERT_TRUE(runUntil([&] { return !storage().isScanning(); }, std::chrono::seconds(60)));
    // A cancelled scan still leaves a result, and its root names the volume.
    EXPECT_EQ(storage().lastResult()->root, mounts[0]);
}

TEST_F(StorageAnalysisTest, EachPartOfThePageHasAHelpButtonThatOpensItsSectionOfTheBook) {
    ASSERT_TRUE(waitForSteadyPage(page()));
    // Gives the last visited help page as "storage.html#volumes", or an empty string before the
    // first visit, which matches no expected text.
    const auto shown = [&] {
        const auto& history = myWindow->help().manager()->history();
        if (history.empty()) return std::string();
        return history.back().lastPathComponent() + "#" + history.back().fragment().value_or("");
    };
    for (const char* anchor : {"folder-tree", "storage-picture", "folder-actions", "compare-reports", "volumes"}) {
        click(page(), std::string("help-") + anchor);
        EXPECT_TRUE(runUntil([&] { return shown() == std::string("storage.html#") + anchor; })) << anchor << ": " << shown();
    }
    // The window pointer is null if no help was opened; otherwise the help window is closed so
    // that it does not stay open after the test.
    if (const auto& window = myWindow->help().manager()->window()) window->close();
}

}  // namespace
}  // namespace qv::app::test
