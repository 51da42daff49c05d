// The desktop files of the installed tree as a desktop reads them: the report type that
// shared-mime-info gives reports by extension and by our writer's gzip header (and not to other
// gzip files), a launcher entry that validates, and entries that all name the same type; the
// launcher, the AppStream entry and the D-Bus service under the one application id.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "InstalledTree.h"
#include "testsupport/Files.h"
#include "testsupport/RunProgram.h"
#include "testsupport/TempDirectory.h"

namespace qv::packaging::tests {
namespace {

namespace fs = std::filesystem;
using testsupport::runProgram;

constexpr const char* kReportType = "application/x-qv-diagnostics-report";
constexpr const char* kApplicationId = "org.qvsystem.Diagnostics";

std::string launcherName() { return std::string(kApplicationId) + ".desktop"; }

std::string desktopSource(std::string_view name) {
    return std::string(QV_TEST_SOURCE_DIR) + "/packaging/desktop/" + std::string(name);
}

// The value of key in a desktop-entry style file; empty when absent.
std::string entryValue(const std::string& path, std::string_view key) {
    const auto text = testsupport::readFile(path);
    const std::string prefix = "\n" + std::string(key) + "=";
    const auto start = ("\n" + text).find(prefix);
    if (start == std::string::npos) return {};
    const auto value = start + prefix.size() - 1;
    return text.substr(value, text.find('\n', value) - value);
}

class ReportTypeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string(QV_TEST_XDG_MIME).empty() || std::string(QV_TEST_UPDATE_MIME_DATABASE).empty()) {
            GTEST_SKIP() << "xdg-mime (xdg-utils) or update-mime-database (shared-mime-info) is not installed";
        }
    }
    // What xdg-mime says of path with the given data folders, asking GIO as a GNOME session does.
    std::string queryFiletype(const std::string& path, const std::string& dataDirectories) {
        const auto ran = runProgram(
            {QV_TEST_XDG_MIME, "query", "filetype", path},
            {"XDG_DATA_DIRS=" + dataDirectories, "XDG_DATA_HOME=" + myWork / "no-data", "XDG_CURRENT_DESKTOP=GNOME"});
        EXPECT_EQ(ran.exitStatus, 0) << ran.standardError;
        return ran.standardOutput.substr(0, ran.standardOutput.find('\n'));
    }
    std::string installedDataDirectories() {
        const auto& tree = InstalledTree::shared();
        const auto updated = runProgram({QV_TEST_UPDATE_MIME_DATABASE, tree.data("mime")});
        EXPECT_EQ(updated.exitStatus, 0) << updated.standardError;
        return tree.data("") + ":/usr/share";
    }
    std::string copySample(std::string_view name) {
        const auto path = myWork / name;
        fs::copy_file(sampleReport("laptop.xml.gz"), path);
        return path;
    }
    testsupport::TempDirectory myWork;
};

TEST_F(ReportTypeTest, ReportsAreNamedByTheirExtension) {
    const auto report = copySample("laptop.qvreport");
    const auto plainGzip = copySample("laptop.xml.gz");
    const auto withType = installedDataDirectories();
    EXPECT_EQ(queryFiletype(report, withType), kReportType);
    EXPECT_EQ(queryFiletype(plainGzip, withType), "application/gzip");
    // Without the installed type the same report is only a gzip file: the name came from us.
    EXPECT_EQ(queryFiletype(report, "/usr/share"), "application/gzip");
}

#ifdef QV_TEST_CODEC_TOOL
// Without an extension, a report written by our gzip writer is still a report by its header; a
// file that the gzip tool wrote is not.
TEST_F(ReportTypeTest, ReportsOfOurWriterAreNamedByTheirHeader) {
    const auto xml = myWork / "laptop.xml";
    const auto ours = myWork / "saved-report";
    ASSERT_EQ(runProgram({QV_TEST_CODEC_TOOL, "ungzip", sampleReport("laptop.xml.gz"), xml}).exitStatus, 0);
    ASSERT_EQ(runProgram({QV_TEST_CODEC_TOOL, "gzip", xml, ours}).exitStatus, 0);
    const auto theirs = copySample("gzip-tool-output");
    const auto withType = installedDataDirectories();
    EXPECT_EQ(queryFiletype(ours, withType), kReportType);
    EXPECT_EQ(queryFiletype(theirs, withType), "application/gzip");
}
#endif

TEST(DesktopEntriesTest, NameTheReportTypeThePlugInDeclares) {
    const auto& tree = InstalledTree::shared();
    const auto mimeInfo = testsupport::readFile(tree.data("mime/packages/qv-diagnostics.xml"));
    EXPECT_NE(mimeInfo.find(std::string("type=\"") + kReportType + "\""), std::string::npos);
    const auto plist = testsupport::readFile(tree.previewBundle() + "/Contents/Info.plist");
    EXPECT_NE(plist.find(std::string("<string>") + kReportType + "</string>"), std::string::npos);
    EXPECT_NE(plist.find("<string>qvreport</string>"), std::string::npos);
    for (const auto& entry : {desktopSource(launcherName()), desktopSource("qv-diagnostics.thumbnailer")}) {
        EXPECT_EQ(entryValue(entry, "MimeType"), std::string(kReportType) + ";") << entry;
    }
}

TEST(DesktopEntriesTest, LauncherValidatesAndStartsTheApplication) {
    if (std::string(QV_TEST_DESKTOP_FILE_VALIDATE).empty()) GTEST_SKIP() << "desktop-file-validate is not installed";
    // The installed launcher where the application is installed, else the one that would be.
    const auto installed = InstalledTree::shared().data("applications/" + launcherName());
    const auto launcher = QV_TEST_WITH_APPLICATION ? installed : desktopSource(launcherName());
    const auto validated = runProgram({QV_TEST_DESKTOP_FILE_VALIDATE, launcher});
    EXPECT_EQ(validated.exitStatus, 0) << validated.standardOutput << validated.standardError;
    EXPECT_EQ(validated.standardOutput, "");                       // no warnings either
    EXPECT_EQ(entryValue(launcher, "Exec"), "qv-diagnostics %f");  // the application opens one report
    if (QV_TEST_WITH_APPLICATION) {
        EXPECT_TRUE(fs::is_regular_file(InstalledTree::shared().program(entryValue(launcher, "TryExec"))));
    }
    EXPECT_EQ(entryValue(launcher, "Icon"), "qv-diagnostics");
    EXPECT_TRUE(fs::is_regular_file(InstalledTree::shared().data("icons/hicolor/scalable/apps/qv-diagnostics.svg")));
}

// The software centre's entry validates and names what the package gives: the launcher, the
// report type and the programs; the desktop starts the application on the bus by its id.
TEST(DesktopEntriesTest, AppStreamEntryAndBusServiceNameTheApplication) {
    if (!QV_TEST_WITH_APPLICATION) GTEST_SKIP() << "built without the application";
    const auto& tree = InstalledTree::shared();
    const auto metainfo = tree.data("metainfo/" + std::string(kApplicationId) + ".metainfo.xml");
    ASSERT_TRUE(fs::is_regular_file(metainfo));
    if (std::string(QV_TEST_APPSTREAMCLI).empty()) {
        ADD_FAILURE() << "appstreamcli (Debian: appstream) is not installed";
    } else {
        const auto validated = runProgram({QV_TEST_APPSTREAMCLI, "validate", "--no-net", "--explain", metainfo});
        EXPECT_EQ(validated.exitStatus, 0) << validated.standardOutput << validated.standardError;
    }
    const auto text = testsupport::readFile(metainfo);
    EXPECT_NE(text.find("<id>" + std::string(kApplicationId) + "</id>"), std::string::npos);
    EXPECT_NE(text.find("<launchable type=\"desktop-id\">" + launcherName() + "</launchable>"), std::string::npos);
    EXPECT_NE(text.find("<mediatype>" + std::string(kReportType) + "</mediatype>"), std::string::npos);
    for (const char* program : {"qv-diagnostics", "diskmeter", "preview-host", "qv-report-thumbnailer"}) {
        EXPECT_NE(text.find("<binary>" + std::string(program) + "</binary>"), std::string::npos) << program;
        EXPECT_TRUE(fs::exists(tree.program(program))) << program;
    }
    const auto launcher = tree.data("applications/" + launcherName());
    EXPECT_EQ(entryValue(launcher, "DBusActivatable"), "true");
    const auto service = tree.data("dbus-1/services/" + std::string(kApplicationId) + ".service");
    EXPECT_EQ(entryValue(service, "Name"), kApplicationId);
    EXPECT_EQ(fs::canonical(entryValue(service, "Exec")), fs::canonical(tree.program("qv-diagnostics")));
}

TEST(DesktopEntriesTest, ThumbnailerRunsTheInstalledProgram) {
    if (!QV_TEST_WITH_THUMBNAILER) GTEST_SKIP() << "built without the thumbnailer";
    const auto& tree = InstalledTree::shared();
    const auto entry = tree.data("thumbnailers/qv-diagnostics.thumbnailer");
    const auto program = entryValue(entry, "TryExec");
    EXPECT_EQ(entryValue(entry, "Exec"), program + " -s %s %i %o");
    EXPECT_TRUE(fs::is_regular_file(tree.program(program))) << program;
}

}  // namespace
}  // namespace qv::packaging::tests
