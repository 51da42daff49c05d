// The installed preview host and thumbnailer on names that are not regular report files: no
// output, exit status 1, at once.
#include <gtest/gtest.h>

#include "InstalledTree.h"
#include "HostileReports.h"

namespace qv::packaging::tests {
namespace {

TEST(InstalledTreeTest, HostileFilesGiveNoPreviewAtOnce) {
    // The first use installs the build, and later tests in this program reuse that tree; a failed
    // install throws here.
    const auto& tree = InstalledTree::shared();
    testsupport::TempDirectory work;
    expectHostileReportsRefusedAtOnce(work, [&](const std::string& report, const std::string& output) {
        // The host is handed its bundle explicitly.
        return testsupport::runProgram({tree.program("preview-host"), "-o", output, tree.previewBundle(), report}, {},
                                       kHostileReportTimeout);
    });
}

TEST(InstalledTreeTest, HostileFilesGiveNoThumbnailAtOnce) {
    // Skipping before shared() means a build without the thumbnailer never tries to run it.
    if (!QV_TEST_WITH_THUMBNAILER) GTEST_SKIP() << "built without the thumbnailer";
    const auto& tree = InstalledTree::shared();
    testsupport::TempDirectory work;
    expectHostileReportsRefusedAtOnce(work, [&](const std::string& report, const std::string& output) {
        // No --bundle is passed, so the installed program has to find its bundle by itself. The
        // bare variable names keep the run off any display.
        return testsupport::runProgram({tree.program("qv-report-thumbnailer"), "-s", "128", report, output},
                                       {"DISPLAY", "WAYLAND_DISPLAY", "GDK_BACKEND"}, kHostileReportTimeout);
    });
}

}  // namespace
}  // namespace qv::packaging::tests
