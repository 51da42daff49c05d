/*
 * Checks that images are read, written, resized, looked up and composed as expected, comparing
 * exact pixels where the result is fixed and thresholds where a theme or blending decides it. An
 * image has a pixel grid and a separate size in points, and several tests change one without the
 * other. Pixel rows count from the top, while canvas rectangles have y growing upward. File tests
 * work in temporary directories, and the icon test also swaps the process's main bundle and sets
 * it back to null.
 */
#include <gtest/gtest.h>

#include <vector>

#include "HeadlessEnvironment.h"
#include "qv/core/Bundle.h"
#include "qv/ui/Image.h"
#include "testsupport/TempDirectory.h"

namespace qv::ui {
namespace {

// Repeats the colour once per pixel as red, green, blue and alpha bytes, the order in which
// fromPixels reads them.
Image solid(int width, int height, Rgba color) {
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < width * height; ++i) rgba.insert(rgba.end(), {color.red, color.green, color.blue, color.alpha});
    return Image::fromPixels(width, height, std::move(rgba));
}

TEST(Image, PixelsSizesAndAShortBuffer) {
    // A 2 × 2 image needs 16 bytes and gets 12, so the last pixel is filled with zeros. Pixel (1,
    // 0) starts at byte 4 and reads 5, 6, 7, 8; the final argument is the size in points.
    Image image = Image::fromPixels(2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {1, 1});
    EXPECT_EQ(image.size(), Size(1, 1));
    EXPECT_EQ(image.pixelAt(1, 0), (Rgba{5, 6, 7, 8}));
    EXPECT_EQ(image.pixelAt(0, 1), (Rgba{9, 10, 11, 12}));
    EXPECT_EQ(image.pixelAt(1, 1), (Rgba{0, 0, 0, 0}));  // past the short buffer: transparent
    // A column past the width gives transparent and does not run on into the next row, which would
    // have read 9, 10, 11, 12.
    EXPECT_EQ(image.pixelAt(2, 0), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(image.pixels().size(), 16u);

    // Resizing changes the size in points and leaves the pixels alone. Equality includes that
    // size, so the resized copy differs from the original until it is set back to 1 × 1.
    Image small = image.resized({18, 18});
    EXPECT_EQ(small.size(), Size(18, 18));
    EXPECT_EQ(small.pixelAt(1, 0), (Rgba{5, 6, 7, 8}));
    EXPECT_NE(small, image);
    EXPECT_EQ(small.resized({1, 1}), image);
}

TEST(Image, PNGRoundTripAndFailuresName) {
    testsupport::TempDirectory directory;
    // The third pixel is blue with alpha 0 and the second is half transparent. They come back
    // equal only if colours are stored unmultiplied, as multiplying by an alpha of 0 would lose
    // the blue.
    Image image = Image::fromPixels(3, 1, {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0});
    ASSERT_TRUE(image.writePNG(directory / "out.png"));
    auto read = Image::fromFile(directory / "out.png");
    ASSERT_TRUE(read) << read.error().text();
    EXPECT_EQ(*read, image);

    auto missing = Image::fromFile(directory / "missing.png");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().domain(), ImageErrorDomain);
    EXPECT_NE(missing.error().text().find("missing.png"), std::string::npos);
    // This file exists but does not decode, which has to come back as an error just as a missing
    // file does. Writing likewise fails when the folder is missing; it is not created.
    directory.write("text.png", "not an image");
    EXPECT_FALSE(Image::fromFile(directory / "text.png"));
    EXPECT_FALSE(image.writePNG(directory / "no/such/folder/out.png"));
}

TEST(Image, SVGFilesLoadThroughTheirLoader) {
    testsupport::TempDirectory directory;
    directory.write("mark.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='4'>"
                                "<rect x='0' y='0' width='4' height='4' fill='#00ff00'/></svg>");
    auto image = Image::fromFile(directory / "mark.svg");
    ASSERT_TRUE(image) << image.error().text();
    EXPECT_EQ(image->size(), Size(8, 4));
    EXPECT_EQ(image->pixelAt(1, 1), (Rgba{0, 255, 0, 255}));
    // The rectangle covers the left 4 of 8 columns, so column 6 has nothing drawn on it and stays
    // transparent.
    EXPECT_EQ(image->pixelAt(6, 1).alpha, 0);
}

TEST(Image, NamedImagesComeFromTheIconTheme) {
    for (ImageName name : {ImageName::GoBack, ImageName::GoForward, ImageName::Home, ImageName::FontPanel,
                           ImageName::Share, ImageName::Caution}) {
        auto image = Image::named(name);
        ASSERT_TRUE(image) << "image " << int(name);
        EXPECT_EQ(image->size(), Size(32, 32));
        EXPECT_EQ(image->isTemplate(), name != ImageName::Caution) << int(name);
        // A picture that loaded blank would still have the right size; counting mostly opaque
        // pixels catches that.
        int opaque = 0;
        for (int y = 0; y < image->pixelHeight(); ++y) {
            for (int x = 0; x < image->pixelWidth(); ++x) opaque += image->pixelAt(x, y).alpha > 128;
        }
        EXPECT_GT(opaque, 20) << "image " << int(name);
    }
    EXPECT_NE(*Image::named(ImageName::GoBack), *Image::named(ImageName::GoForward));
}

TEST(Image, ApplicationIconFromTheBundleElseTheTheme) {
    testsupport::TempDirectory directory;
    directory.write("App/Contents/Info.plist",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                    "<key>CFBundleIconFile</key><string>AppIcon</string></dict></plist>");
    directory.makeDirectory("App/Contents/Resources");
    Image icon = solid(4, 4, {10, 20, 30, 255});
    // The property list names the icon without an extension, so finding this file depends on the
    // lookup supplying one.
    ASSERT_TRUE(icon.writePNG(directory / "App/Contents/Resources/AppIcon.png"));
    directory.write("Bare/Contents/Info.plist",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict></dict></plist>");

    core::Bundle::setMainBundle(core::Bundle::bundleWithPath(directory / "App"));
    auto fromBundle = Image::applicationIcon();
    core::Bundle::setMainBundle(core::Bundle::bundleWithPath(directory / "Bare"));
    auto fromTheme = Image::applicationIcon();
    // Both icons are fetched and the main bundle reset before the assertions below. A failed
    // ASSERT returns from the test at once and would leave a bundle whose temporary directory is
    // gone.
    core::Bundle::setMainBundle(nullptr);

    ASSERT_TRUE(fromBundle);
    EXPECT_EQ(*fromBundle, icon);
    ASSERT_TRUE(fromTheme);
    EXPECT_GE(fromTheme->pixelWidth(), 48);
}

TEST(ImageCanvas, ComposesSourceOverWithYUpRectangles) {
    // The critical alert's icon: a picture over the whole canvas, a second one into the
    // lower-right quarter.
    ImageCanvas canvas({8, 8});
    canvas.draw(solid(2, 2, {255, 0, 0, 255}), {0, 0, 8, 8});
    canvas.draw(solid(1, 1, {0, 0, 255, 255}), {4, 0, 4, 4});
    // Half of green over opaque red gives about 255 × 0.5 = 127.5 in both channels, and the
    // tolerance of 2 allows for rounding. Alpha stays 255 because the backdrop is opaque.
    canvas.draw(solid(1, 1, {0, 255, 0, 255}), {0, 4, 4, 4}, 0.5);
    Image image = canvas.image();
    EXPECT_EQ(image.size(), Size(8, 8));
    EXPECT_EQ(image.pixelAt(6, 6), (Rgba{0, 0, 255, 255}));  // lower right, rows from the top
    EXPECT_EQ(image.pixelAt(6, 1), (Rgba{255, 0, 0, 255}));
    Rgba half = image.pixelAt(1, 1);  // upper left: green at half over red
    EXPECT_NEAR(half.red, 128, 2);
    EXPECT_NEAR(half.green, 128, 2);
    EXPECT_EQ(half.alpha, 255);

    // At scale 2 the canvas of 4 points has 8 pixels a side. The fill of 2 × 2 points at the lower
    // left covers columns 0 to 3 and rows 4 to 7, so row 7 is inked and row 3, just above it, is
    // not.
    ImageCanvas doubled({4, 4}, 2);
    doubled.fill({0, 0, 2, 2}, Color{0, 0, 0, 1});
    Image sharp = doubled.image();
    EXPECT_EQ(sharp.pixelWidth(), 8);
    EXPECT_EQ(sharp.size(), Size(4, 4));
    EXPECT_EQ(sharp.pixelAt(0, 7).alpha, 255);
    EXPECT_EQ(sharp.pixelAt(0, 3).alpha, 0);
}

}  // namespace
}  // namespace qv::ui
