// The Reports page end to end: a real scan saved as a report (gzip XML that the plug-in's codec
// code unpacks), listed, and previewed in this process by the real plug-in, following the
// appearance; a report that gives no preview and a folder that cannot be read give alerts.
#include <sys/stat.h>

#include "Alerts.h"
#include "AppFixture.h"
#include "ReportFile.h"
#include "qv/compression/DataCompression.h"
#include "qv/foundation/DesktopSettings.h"
#include "qv/ui/Application.h"
#include "support/MainLoop.h"
#include "testsupport/Files.h"
#include "testsupport/TempDirectory.h"

namespace qv::app::test {
namespace {

using web::testing::runUntil;

class ReportsPageTest : public AppTest {
protected:
    void TearDown() override {
        foundation::setDesktopColorSchemeOverride(std::nullopt);
        ui::Application::shared().appearanceMayHaveChanged();
        AppTest::TearDown();
    }

    kit::QVWebView& storage() { return *myWindow->storage().view(); }
    kit::QVWebView& reports() { return *myWindow->reports().view(); }

    void scan(const std::string& folder) {
        startScan(folder);
        ASSERT_TRUE(runUntil([&] { return myWindow->storage().lastResult().has_value(); }));
    }
    void showReportsOf(const std::string& folder) {
        click(storage(), "show-reports");
        ASSERT_TRUE(runUntil([&] { return myWindow->currentPage() == "reports"; }));
        ASSERT_TRUE(waitForSteadyPage(reports()));
        type(reports(), "report-folder", folder);
        ASSERT_TRUE(runUntil([&] { return myWindow->reports().model()->myFolder == folder; }));
    }
    std::string options() {
        return evaluate(reports(),
                        "Array.from(document.getElementById('reports').options).map(o => o.value).join('|')");
    }

    testsupport::TempDirectory myTree;
    testsupport::TempDirectory myReports;
};

TEST_F(ReportsPageTest, ASavedScanIsListedAndPreviewedInTheApplicationsAppearance) {
    myTree.makeFile("videos/film.mkv", 64 * 1024);
    myTree.makeFile("mail/inbox", 16 * 1024);
    scan(myTree.path());
    showReportsOf(myReports.path());
    click(reports(), "save-report");
    ASSERT_TRUE(runUntil([&] { return !myWindow->reports().previewHTML().empty(); }));

    // The file: a gzip member holding the scan in the report vocabulary.
    const auto names = listReports(myReports.path());
    ASSERT_TRUE(names && names->size() == 1);
    const auto xml = compression::ungzip(testsupport::readBytes(myReports / names->front()));
    ASSERT_TRUE(xml);
    const std::string text(xml->begin(), xml->end());
    EXPECT_NE(text.find("<clearspace:folder path=\"" + myTree.path() + "/videos\" blocks=\"" +
                        std::to_string(testsupport::blocksOf(myTree / "videos/film.mkv")) + "\"/>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("cancelled=\"false\""), std::string::npos);

    // Listed and chosen in the page, and previewed there in the light appearance.
    EXPECT_TRUE(pageShows(reports(), "document.getElementById('reports').value", names->front())) << options();
    EXPECT_EQ(options(), names->front());
    const std::string srcdoc = "document.getElementById('preview').srcdoc";
    EXPECT_TRUE(pageShows(reports(), srcdoc + ".includes(" + literal(myTree.path() + "/videos") + ")", "true"))
        << myWindow->reports().previewHTML();
    EXPECT_TRUE(pageShows(reports(), srcdoc + ".includes('class=\"Aqua')", "true"));

    // The desktop turns dark: the application's appearance follows, and so does the preview.
    foundation::setDesktopColorSchemeOverride(foundation::DesktopColorScheme::PreferDark);
    ui::Application::shared().appearanceMayHaveChanged();
    EXPECT_TRUE(pageShows(reports(), srcdoc + ".includes('class=\"DarkAqua')", "true"));
    // The frame runs nothing of the report's.
    EXPECT_TRUE(pageShows(reports(), "document.getElementById('preview').getAttribute('sandbox')", ""));
    EXPECT_TRUE(myAlerts->shown().empty());
}

TEST_F(ReportsPageTest, AReportThatGivesNoPreviewAndAFolderThatCannotBeReadGiveAlerts) {
    myReports.write("a-damaged.qvreport", "this is no gzip member");
    myReports.write("not-a-report.txt", "left out of the list");
    showReportsOf(myReports.path());
    click(reports(), "list-reports");
    ASSERT_TRUE(pageShows(reports(),
                          "Array.from(document.getElementById('reports').options).map(o => o.value).join('|')",
                          "a-damaged.qvreport"));
    // The user picks it in the list box.
    evaluate(reports(), "var l = document.getElementById('reports'); l.value = 'a-damaged.qvreport'; "
                        "l.dispatchEvent(new Event('change')); 1");
    ASSERT_TRUE(runUntil([&] { return !myAlerts->shown().empty(); }));
    EXPECT_EQ(myAlerts->shown()[0].message, notice::NoPreview);
    EXPECT_TRUE(myAlerts->shown()[0].informative.starts_with("a-damaged.qvreport\n"));
    EXPECT_FALSE(myAlerts->shown()[0].informative.empty());
    EXPECT_TRUE(myWindow->reports().previewHTML().empty());

    ASSERT_TRUE(waitForSteadyPage(reports()));
    type(reports(), "report-folder", myReports / "missing");
    ASSERT_TRUE(runUntil([&] { return myWindow->reports().model()->myFolder == myReports / "missing"; }));
    click(reports(), "list-reports");
    ASSERT_TRUE(runUntil([&] { return myAlerts->shown().size() == 2; }));
    EXPECT_EQ(myAlerts->shown()[1].message, notice::FolderUnreadable);
    EXPECT_TRUE(myAlerts->shown()[1].informative.starts_with(myReports / "missing" + "\n"));
}

TEST_F(ReportsPageTest, AReportGivenAtStartOpensWithItsPreview) {
    // A sample report as a file manager would pass it.
    const std::string report = myReports / "laptop.qvreport";
    testsupport::writeFile(report, testsupport::readBytes(QV_APP_TEST_SAMPLE_REPORT));
    myWindow->openArguments({report});
    EXPECT_EQ(myWindow->currentPage(), "reports");
    EXPECT_TRUE(pageShows(reports(), "document.getElementById('reports').value", "laptop.qvreport"));
    EXPECT_TRUE(pageShows(
        reports(), "document.getElementById('preview').srcdoc.includes('Laptop check before travelling')", "true"));
    EXPECT_TRUE(myAlerts->shown().empty());
}

TEST_F(ReportsPageTest, AReportPickedInTheListComesFromTheFolderItWasListedFrom) {
    testsupport::writeFile(myReports / "laptop.qvreport", testsupport::readBytes(QV_APP_TEST_SAMPLE_REPORT));
    showReportsOf(myReports.path());
    click(reports(), "list-reports");
    ASSERT_TRUE(pageShows(reports(), "document.getElementById('reports').options.length", "1"));
    // The field now names another folder, not listed: the list still shows the first one's.
    type(reports(), "report-folder", myTree.path());
    ASSERT_TRUE(runUntil([&] { return myWindow->reports().model()->myFolder == myTree.path(); }));
    evaluate(reports(), "var l = document.getElementById('reports'); l.value = 'laptop.qvreport'; "
                        "l.dispatchEvent(new Event('change')); 1");
    EXPECT_TRUE(pageShows(
        reports(), "document.getElementById('preview').srcdoc.includes('Laptop check before travelling')", "true"));
    EXPECT_TRUE(myAlerts->shown().empty());
}

// A report whose file name is not UTF-8 is listed readably, picked and previewed; a FIFO under a
// report's name is not listed, and given at start it gives an alert at once instead of a hang.
TEST_F(ReportsPageTest, AReportNamedInBytesThatAreNotUTF8IsPickedAndAFIFOIsRefused) {
    testsupport::writeFile(myReports / "laptop\xFF.qvreport", testsupport::readBytes(QV_APP_TEST_SAMPLE_REPORT));
    const std::string fifo = myReports / "fifo.qvreport";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    showReportsOf(myReports.path());
    click(reports(), "list-reports");
    ASSERT_TRUE(pageShows(reports(), "Array.from(document.getElementById('reports').options).map(o => o.value).join('|')",
                          "laptop\\xFF.qvreport"));
    evaluate(reports(), "var l = document.getElementById('reports'); l.value = l.options[0].value; "
                        "l.dispatchEvent(new Event('change')); 1");
    EXPECT_TRUE(pageShows(
        reports(), "document.getElementById('preview').srcdoc.includes('Laptop check before travelling')", "true"));
    EXPECT_TRUE(myAlerts->shown().empty());

    myWindow->openArguments({fifo});
    ASSERT_TRUE(runUntil([&] { return !myAlerts->shown().empty(); }));
    EXPECT_EQ(myAlerts->shown()[0].message, notice::NoPreview);
    EXPECT_TRUE(myAlerts->shown()[0].informative.starts_with("fifo.qvreport\n"));
    EXPECT_NE(myAlerts->shown()[0].informative.find("not a regular file"), std::string::npos);
}

}  // namespace
}  // namespace qv::app::test
