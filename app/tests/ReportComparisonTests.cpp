// A saved report read back for the Storage page's comparison, without a display: the root and
// the folders with their sizes as saved (names XML cannot carry included), the changes against
// a new tree sorted most grown first, and files that are not reports refused.
#include <gtest/gtest.h>

#include "FolderTree.h"
#include "ReportComparison.h"
#include "ReportFile.h"
#include "testsupport/Files.h"
#include "testsupport/TempDirectory.h"

namespace qv::app::test {
namespace {

TEST(ReportComparisonTest, ASavedScanReadsBackAndSetsItsFoldersAgainstANewTree) {
    testsupport::TempDirectory reports;
    ScanResult scan;
    scan.root = "/data/r\xff";  // a byte XML cannot carry: the report holds it escaped
    scan.finished = std::chrono::system_clock::now();
    scan.largest = {{100, "/data/r\xff"}, {60, "/data/r\xff/grows"}, {30, "/data/r\xff/shrinks"},
                    {8, "/data/r\xff/gone"}, {2, "/data/r\xff/same"}};
    const auto path = saveReport(scan, reports.path());
    ASSERT_TRUE(path) << path.error().text();
    const auto saved = readSavedScan(*path);
    ASSERT_TRUE(saved) << saved.error().text();
    EXPECT_EQ(saved->root, scan.root);
    ASSERT_EQ(saved->folders.size(), scan.largest.size());
    for (std::size_t i = 0; i < scan.largest.size(); ++i) {
        EXPECT_EQ(saved->folders[i].path, scan.largest[i].path);
        EXPECT_EQ(saved->folders[i].blocks, scan.largest[i].blocks);
    }

    FolderTree tree(scan.root);
    for (const auto& [blocks, folder] : std::vector<std::pair<std::uint64_t, std::string>>{
             {90, "/data/r\xff/grows"}, {10, "/data/r\xff/shrinks"}, {2, "/data/r\xff/same"}, {5, "/data/r\xff/new"},
             {107, "/data/r\xff"}}) {
        tree.add(blocks, folder);
    }
    tree.finish();
    std::string seen;
    for (const auto& change : compareWithTree(*saved, tree)) {
        seen += change.path.substr(scan.root.size()) + " " + std::to_string(change.then) + ">" +
                std::to_string(change.now) + (change.gone ? " gone" : "") + "|";
    }
    // Most grown first: the root grew by 7, same by 0, gone by -8, shrinks by -20.
    EXPECT_EQ(seen, "/grows 60>90| 100>107|/same 2>2|/gone 8>0 gone|/shrinks 30>10|");
}

TEST(ReportComparisonTest, FilesThatAreNotReportsAreRefused) {
    testsupport::TempDirectory folder;
    const struct {
        const char* why;
        std::string path;
    } cases[] = {
        {"missing", folder / "none.qvreport"},
        {"not compressed", folder.write("plain.qvreport", "<gd:report/>")},
        {"a folder", folder.makeDirectory("folder.qvreport")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(readSavedScan(c.path));
    }
}

}  // namespace
}  // namespace qv::app::test
