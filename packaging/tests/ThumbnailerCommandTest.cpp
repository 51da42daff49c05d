// The report thumbnailer's command line and its work without a display server: a usage error for
// a malformed call, a summary card of the report's preview at the asked size, and no file at all
// for a report without a preview or a bundle that cannot be used.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "InstalledTree.h"
#include "SpecialReports.h"
#include "ThumbnailChecks.h"
#include "qv/ui/Image.h"
#include "testsupport/RunProgram.h"
#include "testsupport/TempDirectory.h"

namespace qv::packaging::tests {
namespace {

namespace fs = std::filesystem;
using testsupport::runProgram;

const std::vector<std::string> kWithoutDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "GDK_BACKEND"};

TEST(ThumbnailerCommandTest, MalformedCallsAreUsageErrors) {
    testsupport::TempDirectory work;
    const auto report = sampleReport("laptop.xml.gz");
    const auto output = work / "thumbnail.png";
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
        EXPECT_FALSE(fs::exists(output));
    }
}

testsupport::ProgramResult thumbnailWithoutDisplay(int size, const std::string& report, const std::string& output) {
    return runProgram(
        {QV_TEST_THUMBNAILER, "--bundle", QV_TEST_BUILD_PREVIEW_BUNDLE, "-s", std::to_string(size), report, output},
        kWithoutDisplay);
}

TEST(ThumbnailerCommandTest, WithoutADisplayTheThumbnailIsASummaryCard) {
    testsupport::TempDirectory work;
    checkSampleThumbnails(thumbnailWithoutDisplay, work, 512);
}

TEST(ThumbnailerCommandTest, WithoutADisplayReportsWithoutAPreviewGiveNoFile) {
    testsupport::TempDirectory work;
    for (const auto& report : reportsWithoutPreview(work)) {
        SCOPED_TRACE(report);
        const auto output = work / "thumbnail.png";
        const auto ran = thumbnailWithoutDisplay(128, report, output);
        EXPECT_EQ(ran.exitStatus, 1) << ran.standardError;
        EXPECT_NE(ran.standardError.find("no preview"), std::string::npos) << ran.standardError;
        EXPECT_FALSE(fs::exists(output));
    }
}

TEST(ThumbnailerCommandTest, WithoutADisplaySpecialFilesGiveNoFileAtOnce) {
    testsupport::TempDirectory work;
    expectSpecialReportsRefusedAtOnce(work, [](const std::string& report, const std::string& output) {
        return runProgram({QV_TEST_THUMBNAILER, "--bundle", QV_TEST_BUILD_PREVIEW_BUNDLE, "-s", "128", report, output},
                          kWithoutDisplay, kSpecialReportTimeout);
    });
}

TEST(ThumbnailerCommandTest, AnUnusableBundleIsNamedAsSuch) {
    testsupport::TempDirectory work;
    const auto output = work / "thumbnail.png";
    const auto ran = runProgram({QV_TEST_THUMBNAILER, "--bundle", work.makeDirectory("Empty.qlgenerator"), "-s", "128",
                                 sampleReport("laptop.xml.gz"), output},
                                kWithoutDisplay);
    EXPECT_EQ(ran.exitStatus, 3) << ran.standardError;
    EXPECT_FALSE(fs::exists(output));
}

}  // namespace
}  // namespace qv::packaging::tests
