// Reports on disk without a display: what a scan's report says (names from the file system as
// escaped UTF-8 text), that saving never writes over a file or through a planted link, and which
// files of a folder are listed as reports.
#include <unistd.h>

#include <gtest/gtest.h>

#include "ReportFile.h"
#include "ReportPreview.h"
#include "qv/core/Bundle.h"
#include "compression/DataCompression.h"
#include "testsupport/Files.h"
#include "testsupport/RunProgram.h"
#include "testsupport/SpecialFiles.h"
#include "testsupport/TempDirectory.h"

namespace qv::app::test {
namespace {

ScanResult sampleScan(std::string root) {
    ScanResult scan;
    scan.root = std::move(root);
    scan.started = std::chrono::system_clock::from_time_t(1796000000);
    scan.finished = scan.started + std::chrono::seconds(75);
    scan.cancelled = true;
    scan.largest = {{4096, scan.root}, {1024, scan.root + "/a \"<b>\" & 'c'\tt\xff\x01"}};
    return scan;
}

TEST(ReportFile, TheReportCarriesTheScanWithNamesAsEscapedText) {
    const std::string xml = reportXML(sampleScan("/data"));
    EXPECT_NE(xml.find("<clearspace:scan root=\"/data\" started=\"2026-11-30T00:53:20Z\" "
                       "finished=\"2026-11-30T00:54:35Z\" cancelled=\"true\"/>"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<clearspace:folder path=\"/data\" blocks=\"4096\"/>"), std::string::npos);
    // Markup characters escaped, the tab kept as a reference, a byte that is no UTF-8 and a
    // control character (which XML cannot hold) each shown as U+FFFD.
    EXPECT_NE(
        xml.find("<clearspace:folder path=\"/data/a &quot;&lt;b&gt;&quot; &amp; 'c'&#9;t\xEF\xBF\xBD\xEF\xBF\xBD\" "
                 "blocks=\"1024\"/>"),
        std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<dc:title>Storage scan of /data</dc:title>"), std::string::npos);
}

TEST(ReportFile, SavingMakesANewFileEveryTimeAndNeverWritesThroughALink) {
    testsupport::TempDirectory folder;
    const ScanResult scan = sampleScan(folder.path());
    // A link planted where the first report would go, to a file that must stay as it is.
    const std::string victim = folder.write("victim", "keep me");
    ASSERT_EQ(::symlink(victim.c_str(), (folder / "Storage 2026-11-30 00.54.35.qvreport").c_str()), 0);

    const auto first = saveReport(scan, folder.path());
    const auto second = saveReport(scan, folder.path());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, folder / "Storage 2026-11-30 00.54.35 2.qvreport");
    EXPECT_EQ(*second, folder / "Storage 2026-11-30 00.54.35 3.qvreport");
    EXPECT_EQ(testsupport::readFile(victim), "keep me");
    // Each is one gzip member of the report's XML, as the plug-in unpacks it.
    const auto xml = preview::ungzip(testsupport::readBytes(*first));
    ASSERT_TRUE(xml);
    const std::string text(xml->begin(), xml->end());
    EXPECT_TRUE(text.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gd:report ")) << text;
    EXPECT_NE(text.find("cancelled=\"true\""), std::string::npos);

    EXPECT_FALSE(saveReport(scan, folder / "missing"));
}

TEST(ReportFile, OnlyReportsAreListedInNameOrder) {
    testsupport::TempDirectory folder;
    for (const char* name : {"b.qvreport", "notes.txt", "a.qvreport", ".qvreport", "c.qvreport.bak"}) {
        folder.write(name, "x");
    }
    // Names that are no regular files are not offered; a link to a report is.
    testsupport::makeSpecialFiles(folder, ".qvreport", 1 << 20);
    ASSERT_EQ(::symlink((folder / "a.qvreport").c_str(), (folder / "link.qvreport").c_str()), 0);
    const auto names = listReports(folder.path());
    ASSERT_TRUE(names);
    EXPECT_EQ(*names, (std::vector<std::string>{"a.qvreport", "b.qvreport", "link.qvreport", "sparse.qvreport"}));
    EXPECT_FALSE(listReports(folder / "missing"));
}

// Opening a report by its path (the first argument, or a name in the list) goes to the preview
// plug-in in this process: what is not a regular file must come back as an error at once, not
// hang the application or fill its memory. Each runs in a child process with a timeout.
TEST(ReportFile, SpecialFilesOpenedAsReportsGiveNoPreviewAtOnce) {
    core::Bundle::setMainBundle(core::Bundle::bundleWithPath(QV_APP_TEST_BUNDLE));
    ASSERT_TRUE(core::Bundle::mainBundle());
    testsupport::TempDirectory folder;
    for (const auto& file : testsupport::makeSpecialFiles(folder, ".qvreport")) {
        SCOPED_TRACE(file.label);
        const auto start = std::chrono::steady_clock::now();
        const auto child = testsupport::runInChildProcess(
            [&] {
                const auto html = reportPreviewHTML(file.path);
                if (html) return 3;
                const bool named = html.error().text().find("not a regular file") != std::string::npos;
                return file.regular || named ? 1 : 2;
            },
            std::chrono::seconds(20));
        EXPECT_FALSE(child.timedOut);
        EXPECT_EQ(child.exitStatus, 1);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_LT(child.peakResidentKiB, 512 * 1024);
    }
}

}  // namespace
}  // namespace qv::app::test
