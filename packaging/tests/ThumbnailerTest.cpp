// The report thumbnailer as a file manager runs it, on a display server: a PNG of the asked
// size that the web engine drew of the report (pictures of two reports differ, and differ from
// the card drawn without a display), and no file at all for a report without a preview.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "InstalledTree.h"
#include "HostileReports.h"
#include "ThumbnailChecks.h"
#include "qv/ui/Image.h"
#include "testsupport/RunProgram.h"
#include "testsupport/TempDirectory.h"

namespace qv::packaging::tests {
namespace {

namespace fs = std::filesystem;
using testsupport::runProgram;

class ThumbnailerOnDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display server";
    }
    // WebKit refuses its sandbox to root; tests run as root in CI.
    static std::vector<std::string> engineEnvironment() {
        if (::geteuid() == 0) return {"WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1"};
        return {};
    }
    testsupport::ProgramResult thumbnail(int size, const std::string& report, const std::string& output) {
        const auto& tree = InstalledTree::shared();
        return runProgram({tree.program("qv-report-thumbnailer"), "-s", std::to_string(size), report, output},
                          engineEnvironment());
    }
    testsupport::TempDirectory myWork;
};

TEST_F(ThumbnailerOnDisplayTest, DrawsTheReportAtTheAskedSize) {
    const auto pictures =
        checkSampleThumbnails([this](int size, const std::string& report,
                                     const std::string& output) { return thumbnail(size, report, output); },
                              myWork, 256);
    ASSERT_FALSE(pictures.empty());

    // The web engine drew it: the card that stands in without a display looks otherwise.
    const auto card = myWork / "card.png";
    const auto& tree = InstalledTree::shared();
    const auto ran =
        runProgram({tree.program("qv-report-thumbnailer"), "-s", "128", sampleReport("laptop.xml.gz"), card},
                   {"DISPLAY", "WAYLAND_DISPLAY"});
    ASSERT_EQ(ran.exitStatus, 0) << ran.standardError;
    const auto cardPicture = ui::Image::fromFile(card);
    ASSERT_TRUE(cardPicture.has_value());
    EXPECT_FALSE(*cardPicture == pictures[0]);
}

TEST_F(ThumbnailerOnDisplayTest, ReportsWithoutAPreviewGiveNoFile) {
    for (const auto& report : reportsWithoutPreview(myWork)) {
        SCOPED_TRACE(report);
        const auto output = myWork / "thumbnail.png";
        const auto ran = thumbnail(128, report, output);
        EXPECT_EQ(ran.exitStatus, 1) << ran.standardError;
        EXPECT_FALSE(fs::exists(output));
    }
}

// File managers may run thumbnailers where no session bus runs. The toolkit and the engine's
// processes would then each start the bus launcher (which leaves a bus running after the
// thumbnail); a launcher first on the PATH that leaves a mark shows whether any of them did.
TEST_F(ThumbnailerOnDisplayTest, WithoutASessionBusNoneIsStarted) {
    const auto bin = myWork.makeDirectory("bin");
    const auto mark = myWork / "launched";
    const auto launcher = myWork.write("bin/dbus-launch", "#!/bin/sh\necho \"$@\" >> '" + mark + "'\nexit 1\n");
    fs::permissions(launcher, fs::perms::owner_all);
    auto environment = engineEnvironment();
    environment.insert(environment.end(), {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR=" + myWork.makeDirectory("run"),
                                           "PATH=" + bin + ":" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin")});
    const auto& tree = InstalledTree::shared();
    const auto output = myWork / "thumbnail.png";
    const auto ran = runProgram(
        {tree.program("qv-report-thumbnailer"), "-s", "128", sampleReport("laptop.xml.gz"), output}, environment);
    ASSERT_EQ(ran.exitStatus, 0) << ran.standardError;
    EXPECT_TRUE(fs::exists(output));
    std::ifstream launched(mark);
    EXPECT_FALSE(launched.is_open()) << "the bus launcher ran with: " << launched.rdbuf();
}

TEST_F(ThumbnailerOnDisplayTest, HostileFilesGiveNoFileAtOnce) {
    const auto& tree = InstalledTree::shared();
    expectHostileReportsRefusedAtOnce(myWork, [&](const std::string& report, const std::string& output) {
        return runProgram({tree.program("qv-report-thumbnailer"), "-s", "128", report, output}, engineEnvironment(),
                          kHostileReportTimeout);
    });
}

}  // namespace
}  // namespace qv::packaging::tests
