/*
 * Runs a caller's thumbnail function on sample reports and judges the pictures it writes, and
 * prepares reports that have no preview. The function is passed in, so the checks do not depend on
 * how the thumbnailer is started.
 */
#include "ThumbnailChecks.h"

#include <cstdint>
#include <set>
#include <utility>

#include <gtest/gtest.h>

#include "InstalledTree.h"

namespace qv::packaging::tests {

std::size_t distinctColours(const ui::Image& image) {
    std::set<std::uint32_t> colours;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            const auto pixel = image.pixelAt(x, y);
            // Packs a pixel into one number, so opaque red becomes 0xFF0000FF; pixels that differ
            // only in alpha count as different. The channels are widened before the shift, because
            // 128 or more shifted by 24 does not fit a signed int.
            colours.insert(std::uint32_t{pixel.red} << 24 | std::uint32_t{pixel.green} << 16 |
                           std::uint32_t{pixel.blue} << 8 | pixel.alpha);
        }
    }
    return colours.size();
}

std::vector<ui::Image> checkSampleThumbnails(const ThumbnailRun& thumbnail, const testsupport::TempDirectory& work,
                                             int largeSize) {
    std::vector<ui::Image> pictures;
    // The order matters: the first two entries are different reports at the same size, and their
    // pictures are compared by index at the end.
    const std::vector<std::pair<std::string, int>> cases = {
        {"laptop.xml.gz", 128}, {"server.xml.gz", 128}, {"laptop.xml.gz", largeSize}};
    for (const auto& [sample, size] : cases) {
        SCOPED_TRACE(sample + " at " + std::to_string(size));
        // The size is part of the name, as in laptop.xml.gz-128.png, so the two laptop pictures do
        // not overwrite each other.
        const auto output = work / (sample + "-" + std::to_string(size) + ".png");
        const auto ran = thumbnail(size, sampleReport(sample), output);
        EXPECT_EQ(ran.exitStatus, 0) << ran.standardError;
        const auto picture = ui::Image::fromFile(output);
        if (!picture) {
            ADD_FAILURE() << picture.error().text();
            // Without a picture there is nothing to measure. Leaving here also means the
            // comparison after the loop is reached only with three pictures.
            return pictures;
        }
        EXPECT_EQ(picture->pixelWidth(), size);
        EXPECT_EQ(picture->pixelHeight(), size);
        EXPECT_GT(distinctColours(*picture), 32u);  // text, headings and colours, not a blank square
        pictures.push_back(*picture);
    }
    EXPECT_FALSE(pictures[0] == pictures[1]) << "two reports gave the same picture";
    return pictures;
}

std::vector<std::string> reportsWithoutPreview(const testsupport::TempDirectory& directory) {
    return {
        directory.write("plain.qvreport", "<?xml version=\"1.0\"?><report/>"),
        directory.write("damaged.qvreport", std::string("\x1f\x8b\x08\x00garbage", 12)),
        directory / "missing.qvreport",
    };
}

}  // namespace qv::packaging::tests
