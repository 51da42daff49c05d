// The report thumbnailer's command line and its work without a display server: a usage error for
// a malformed call, a summary card of the report's preview at the asked size (with no window
// toolkit or web engine loaded for it), and no file at all for a report without a preview or a
// bundle that cannot be used.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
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

// Runs the thumbnailer as a child process with this environment list and tells its outcomes apart
// by exit status: 0 for a picture, 1 for a report without a preview, 2 for a malformed call and 3
// for an unusable bundle. Each failure test also checks that no output file was left behind. The
// tests work in temporary directories of their own, so they can run in any order.
const std::vector<std::string> kWithoutDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "GDK_BACKEND"};

TEST(ThumbnailerCommandTest, MalformedCallsAreUsageErrors) {
    testsupport::TempDirectory work;
    const auto report = sampleReport("laptop.xml.gz");
    const auto output = work / "thumbnail.png";
    // Each call departs from a valid one in a single way, so a refusal points to that fault.
    // Besides the wrong argument counts and the unknown option, the sizes cover zero, a negative
    // value, trailing text, and numbers below and above the accepted range; 128 and 512 are
    // accepted elsewhere in these tests.
    const std::vector<std::vector<std::string>> calls = {
        {report, output},                        // no size
        {"-s", "128", report},                   // no output
        {"-s", "128", report, output, "extra"},  // one too many
        {"-s", "0", report, output},
        {"-s", "8", report, output},
        {"-s", "4096", report, output},
        {"-s", "12x", report, output},
        {"-s", "-128", report, output},
        {"-x", "-s", "128", report, output},
    };
    for (const auto& call : calls) {
        std::vector<std::string> arguments = {QV_TEST_THUMBNAILER};
        arguments.insert(arguments.end(), call.begin(), call.end());
        const auto ran = runProgram(arguments, kWithoutDisplay);
        EXPECT_EQ(ran.exitStatus, 2) << testing::PrintToString(call);
        EXPECT_NE(ran.standardError.find("usage:"), std::string::npos);
        // The calls share one output path, so a file written by any of them would show here.
        EXPECT_FALSE(fs::exists(output));
    }
}

// Has the signature of ThumbnailRun so that it can be handed to checkSampleThumbnails. It names
// the bundle in the build tree explicitly, so these tests need no installed one.
testsupport::ProgramResult thumbnailWithoutDisplay(int size, const std::string& report, const std::string& output) {
    return runProgram(
        {QV_TEST_THUMBNAILER, "--bundle", QV_TEST_BUILD_PREVIEW_BUNDLE, "-s", std::to_string(size), report, output},
        kWithoutDisplay);
}

TEST(ThumbnailerCommandTest, WithoutADisplayTheThumbnailIsASummaryCard) {
    testsupport::TempDirectory work;
    // The returned pictures are not needed, since the checks report their failures themselves.
    checkSampleThumbnails(thumbnailWithoutDisplay, work, 512);
}

// The shared objects the dynamic loader started (LD_DEBUG=libs reports each "calling init").
std::vector<std::string> initialisedObjects(const std::string& loaderLog) {
    std::vector<std::string> objects;
    std::istringstream lines(loaderLog);
    const std::string marker = "calling init: ";
    for (std::string line; std::getline(lines, line);) {
        const auto at = line.find(marker);
        if (at != std::string::npos) objects.push_back(line.substr(at + marker.size()));
    }
    return objects;
}

// A file manager's sandbox runs thumbnailers without a display, on every report in a folder: the
// card must not pay for loading and starting the window toolkit and the web engine.
TEST(ThumbnailerCommandTest, WithoutADisplayNoToolkitOrEngineIsLoaded) {
    testsupport::TempDirectory work;
    const auto output = work / "thumbnail.png";
    auto environment = kWithoutDisplay;
    environment.push_back("LD_DEBUG=libs");
    const auto ran = runProgram({QV_TEST_THUMBNAILER, "--bundle", QV_TEST_BUILD_PREVIEW_BUNDLE, "-s", "128",
                                 sampleReport("laptop.xml.gz"), output},
                                environment);
    ASSERT_EQ(ran.exitStatus, 0) << ran.standardError;
    ASSERT_TRUE(fs::exists(output));
    const auto objects = initialisedObjects(ran.standardError);
    // The log was read: the card's own drawing library is among the objects.
    ASSERT_TRUE(std::ranges::any_of(objects, [](const auto& o) { return o.find("libcairo.so") != std::string::npos; }))
        << ran.standardError.substr(0, 2000);
    for (const auto& object : objects) {
        for (const char* unwanted : {"libgtk-4", "libwebkitgtk", "libjavascriptcoregtk", "libQVUI", "-page.so"}) {
            EXPECT_EQ(object.find(unwanted), std::string::npos) << object;
        }
    }
}

// A display that is named but cannot be opened (a stale DISPLAY, say) still gives the card.
TEST(ThumbnailerCommandTest, AnUnusableDisplayGivesTheSummaryCard) {
    testsupport::TempDirectory work;
    const auto card = work / "card.png";
    ASSERT_EQ(thumbnailWithoutDisplay(128, sampleReport("laptop.xml.gz"), card).exitStatus, 0);
    const auto output = work / "thumbnail.png";
    const auto ran = runProgram({QV_TEST_THUMBNAILER, "--bundle", QV_TEST_BUILD_PREVIEW_BUNDLE, "-s", "128",
                                 sampleReport("laptop.xml.gz"), output},
                                {"DISPLAY=:7391", "WAYLAND_DISPLAY", "GDK_BACKEND=x11"});
    ASSERT_EQ(ran.exitStatus, 0) << ran.standardError;
    EXPECT_NE(ran.standardError.find("drawing a summary card"), std::string::npos) << ran.standardError;
    const auto expected = ui::Image::fromFile(card);
    const auto picture = ui::Image::fromFile(output);
    ASSERT_TRUE(expected && picture);
    EXPECT_TRUE(*picture == *expected);
}

TEST(ThumbnailerCommandTest, WithoutADisplayReportsWithoutAPreviewGiveNoFile) {
    testsupport::TempDirectory work;
    for (const auto& report : reportsWithoutPreview(work)) {
        SCOPED_TRACE(report);
        const auto output = work / "thumbnail.png";
        const auto ran = thumbnailWithoutDisplay(128, report, output);
        EXPECT_EQ(ran.exitStatus, 1) << ran.standardError;
        // The message is checked along with the status, so that a different failure ending in 1
        // does not pass for a missing preview.
        EXPECT_NE(ran.standardError.find("no preview"), std::string::npos) << ran.standardError;
        EXPECT_FALSE(fs::exists(output));
    }
}

TEST(ThumbnailerCommandTest, WithoutADisplayHostileFilesGiveNoFileAtOnce) {
    testsupport::TempDirectory work;
    expectHostileReportsRefusedAtOnce(work, [](const std::string& report, const std::string& output) {
        return runProgram({QV_TEST_THUMBNAILER, "--bundle", QV_TEST_BUILD_PREVIEW_BUNDLE, "-s", "128", report, output},
                          kWithoutDisplay, kHostileReportTimeout);
    });
}

TEST(ThumbnailerCommandTest, AnUnusableBundleIsNamedAsSuch) {
    testsupport::TempDirectory work;
    const auto output = work / "thumbnail.png";
    // The bundle is an empty directory and the report is a sample that gives a picture with a
    // proper bundle, so the bundle is the one thing that can be at fault.
    const auto ran = runProgram({QV_TEST_THUMBNAILER, "--bundle", work.makeDirectory("Empty.qlgenerator"), "-s", "128",
                                 sampleReport("laptop.xml.gz"), output},
                                kWithoutDisplay);
    EXPECT_EQ(ran.exitStatus, 3) << ran.standardError;
    EXPECT_FALSE(fs::exists(output));
}

}  // namespace
}  // namespace qv::packaging::tests
