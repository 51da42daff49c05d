// The report thumbnailer as a file manager runs it, on a display server: a PNG of the asked
// size that shows the report (pictures of two reports differ), and no file at all for a report
// without a preview.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "InstalledTree.h"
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
    testsupport::ProgramResult thumbnail(int size, const std::string& report, const std::string& output) {
        // WebKit refuses its sandbox to root; tests run as root in CI.
        std::vector<std::string> environment;
        if (::geteuid() == 0) environment.push_back("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1");
        const auto& tree = InstalledTree::shared();
        return runProgram({tree.program("qv-report-thumbnailer"), "-s", std::to_string(size), report, output},
                          environment);
    }
    testsupport::TempDirectory myWork;
};

std::size_t distinctColours(const ui::Image& image) {
    std::set<std::uint32_t> colours;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            const auto pixel = image.pixelAt(x, y);
            colours.insert(pixel.red << 24 | pixel.green << 16 | pixel.blue << 8 | pixel.alpha);
        }
    }
    return colours.size();
}

TEST_F(ThumbnailerOnDisplayTest, DrawsTheReportAtTheAskedSize) {
    std::vector<ui::Image> pictures;
    for (const auto& [sample, size] : std::vector<std::pair<std::string, int>>{
             {"laptop.xml.gz", 128}, {"server.xml.gz", 128}, {"laptop.xml.gz", 256}}) {
        SCOPED_TRACE(sample + " at " + std::to_string(size));
        const auto output = myWork / (sample + "-" + std::to_string(size) + ".png");
        const auto ran = thumbnail(size, sampleReport(sample), output);
        ASSERT_EQ(ran.exitStatus, 0) << ran.standardError;
        const auto picture = ui::Image::fromFile(output);
        ASSERT_TRUE(picture.has_value()) << picture.error().text();
        EXPECT_EQ(picture->pixelWidth(), size);
        EXPECT_EQ(picture->pixelHeight(), size);
        // Text, headings and coloured badges, not a blank page.
        EXPECT_GT(distinctColours(*picture), 32u);
        pictures.push_back(*picture);
    }
    EXPECT_FALSE(pictures[0] == pictures[1]) << "two reports gave the same picture";
}

TEST_F(ThumbnailerOnDisplayTest, ReportsWithoutAPreviewGiveNoFile) {
    const auto plainXML = myWork.write("plain.qvreport", "<?xml version=\"1.0\"?><report/>");
    const auto notGzip = myWork.write("binary.qvreport", std::string("\x1f\x8b\x08\x00garbage", 12));
    for (const auto& report : {plainXML, notGzip, myWork / "missing.qvreport"}) {
        SCOPED_TRACE(report);
        const auto output = myWork / "thumbnail.png";
        const auto ran = thumbnail(128, report, output);
        EXPECT_EQ(ran.exitStatus, 1) << ran.standardError;
        EXPECT_FALSE(fs::exists(output));
    }
}

}  // namespace
}  // namespace qv::packaging::tests
