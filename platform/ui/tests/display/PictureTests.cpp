// Pictures from the GTK backend: a view's snapshot is GTK's own rendering at the view's size and
// the screen's scale; a window's PNG has the window's pixel size; the next standard alert can be
// captured unattended; labels wrap exactly where the toolkit's text metrics say and draw inside
// their frames; template images take the theme's text colour, light or dark.

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "DisplayTestSupport.h"
#include "qv/foundation/DesktopSettings.h"
#include "qv/ui/Application.h"
#include "qv/ui/Button.h"
#include "qv/ui/Screen.h"
#include "qv/ui/StandardAlert.h"
#include "qv/ui/TextField.h"
#include "qv/ui/TextMetrics.h"
#include "qv/ui/WindowCapture.h"
#include "testsupport/TempDirectory.h"

namespace qv::ui::test {
namespace {

// Checks pixels and layouts of real widgets rather than model values alone. Tests other than the
// alert one build a window, add views, and wait in showAndWait until it is on screen, because
// sizes, layouts and snapshots are read from the live widgets. Pictures come back either in memory
// from snapshot or through a PNG in a temporary directory. Expected pixel sizes are points times
// the screen's scale, and image rows count from the top while view frames count y upwards. The
// last test changes the desktop colour scheme override, shared state that it puts back on leaving.
class Pictures : public GtkDisplayTest {};

// Falls back to 1 without a main screen, so points and pixels then count the same.
double screenScale() {
    auto screen = Screen::mainScreen();
    return screen ? screen->backingScaleFactor() : 1;
}

TEST_F(Pictures, ViewSnapshotsAreGtksRenderingAtTheViewsSizeAndScale) {
    auto window = makeWindow({100, 100, 300, 200}, WindowStyle::Titled);
    auto red = View::make({20, 30, 100, 50});
    red->setBackgroundColor(Color{1, 0, 0, 1});
    auto button = Button::make({150, 30, 91, 32});
    button->setTitle("Cancel");
    window->contentView()->addSubview(red);
    window->contentView()->addSubview(button);
    // A fatal assertion inside a helper ends just the helper; this wrapper ends the test too, so
    // nothing below reads a window that failed to show.
    ASSERT_NO_FATAL_FAILURE(showAndWait(*window));
    const double scale = screenScale();

    const Image plain = red->snapshot();
    EXPECT_EQ(plain.size(), (Size{100, 50}));
    // The image keeps its size in points next to its pixel count: at scale 2, 100 x 50 points must
    // give 200 x 100 pixels.
    EXPECT_EQ(plain.pixelWidth(), static_cast<int>(100 * scale));
    EXPECT_EQ(plain.pixelHeight(), static_cast<int>(50 * scale));
    EXPECT_EQ(plain.pixelAt(plain.pixelWidth() / 2, plain.pixelHeight() / 2), (Rgba{255, 0, 0, 255}));

    const Image face = button->snapshot();
    EXPECT_EQ(face.size(), (Size{91, 32}));
    // Collects distinct colours instead of comparing with a stored picture, so the check holds
    // whatever theme draws the button. A flat fill would leave one entry.
    std::set<std::tuple<int, int, int, int>> colours;
    for (int y = 0; y < face.pixelHeight(); ++y) {
        for (int x = 0; x < face.pixelWidth(); ++x) {
            const Rgba p = face.pixelAt(x, y);
            colours.insert({p.red, p.green, p.blue, p.alpha});
        }
    }
    EXPECT_GT(colours.size(), 10u) << "a button face with a title is more than a flat fill";
}

TEST_F(Pictures, AWindowsPictureHasItsPixelSizeAndShowsItsContent) {
    testsupport::TempDirectory directory;
    auto window = makeWindow({100, 100, 320, 180}, WindowStyle::Titled | WindowStyle::Closable);
    window->setTitle("Picture");
    auto red = View::make({0, 0, 320, 40});
    red->setBackgroundColor(Color{1, 0, 0, 1});
    window->contentView()->addSubview(red);

    // Before the window is shown the capture must fail with code 1. The assertion has to come
    // before error() is read, since a success carries no error.
    const auto unshown = writeWindowPNG(*window, directory / "unshown.png");
    ASSERT_FALSE(unshown);
    EXPECT_EQ(unshown.error().code(), 1);

    ASSERT_NO_FATAL_FAILURE(showAndWait(*window));
    ASSERT_TRUE(writeWindowPNG(*window, directory / "window.png"));
    const auto picture = Image::fromFile(directory / "window.png");
    ASSERT_TRUE(picture) << picture.error().description();
    GtkWidget* gtkWindow = GTK_WIDGET(gtkWindowOf(*window));
    const double scale = screenScale();
    // The expected size comes from the GTK window itself, title bar included, not from the 320 x
    // 180 content.
    EXPECT_EQ(picture->pixelWidth(), static_cast<int>(gtk_widget_get_width(gtkWindow) * scale));
    EXPECT_EQ(picture->pixelHeight(), static_cast<int>(gtk_widget_get_height(gtkWindow) * scale));
    // The bottom strip of the content is the red view; the title bar above is not.
    EXPECT_EQ(picture->pixelAt(picture->pixelWidth() / 2, picture->pixelHeight() - static_cast<int>(20 * scale)),
              (Rgba{255, 0, 0, 255}));
    // Ten points below the top edge lies in the title bar. Together with the check above, this
    // catches a picture that is upside down or lacks the title bar.
    EXPECT_NE(picture->pixelAt(picture->pixelWidth() / 2, static_cast<int>(10 * scale)), (Rgba{255, 0, 0, 255}));
}

TEST_F(Pictures, TheNextStandardAlertIsCapturedAndAnsweredWithItsFirstButton) {
    testsupport::TempDirectory directory;
    StandardAlert alert;
    alert.setMessageText("Scan finished");
    alert.addButtonWithTitle("Show");
    alert.addButtonWithTitle("Close");
    // Must be armed before runModal, which blocks until the alert is answered. Nobody presses a
    // button here, so the 1000 returned is the code of "Show", the first one added.
    captureNextStandardAlert(directory / "alert.png");
    EXPECT_EQ(alert.runModal(), 1000);
    const auto picture = Image::fromFile(directory / "alert.png");
    ASSERT_TRUE(picture) << picture.error().description();
    EXPECT_GT(picture->pixelWidth(), 100);
    EXPECT_GT(picture->pixelHeight(), 50);
}

TEST_F(Pictures, LabelsWrapWhereTheTextMetricsSay) {
    const std::string text =
        "The scan could not read 3 folders because you lack the permission to open them; their sizes are "
        "left out of the totals, which are therefore smaller than the space the disk really uses.";
    auto window = makeWindow({100, 100, 420, 200}, WindowStyle::Titled);
    std::vector<std::shared_ptr<TextField>> labels;
    // The three labels overlap, which does no harm because their layouts are read and not their
    // pixels.
    for (double width : {312.0, 200.0, 97.0}) {
        auto label = TextField::labelWithString(text);
        label->setFrame({10, 10, width, 180});
        label->setFont(Font::labelFont(11));
        window->contentView()->addSubview(label);
        labels.push_back(label);
    }
    ASSERT_NO_FATAL_FAILURE(showAndWait(*window));
    for (const auto& label : labels) {
        SCOPED_TRACE(label->frame().width);
        PangoLayout* layout = gtk_label_get_layout(GTK_LABEL(widgetOf(*label)));
        double height = 0;
        // The list belongs to the layout and must not be freed here.
        for (GSList* line = pango_layout_get_lines_readonly(layout); line != nullptr; line = line->next) {
            PangoRectangle logical;
            pango_layout_line_get_extents(static_cast<PangoLayoutLine*>(line->data), nullptr, &logical);
            // Pango counts in 1/1024 of a unit, so 15360 becomes 15. Rounding comes before
            // summing: three lines of 14.6 give 45, while rounding their sum would give 44, and
            // the comparison below is exact.
            height += std::round(logical.height / static_cast<double>(PANGO_SCALE));
        }
        // Measures at the width the label leaves for its text, not at the frame's width, which
        // could break lines elsewhere.
        const double measured =
            wrappedTextHeight(text, label->font(), label->titleRectForBounds(label->bounds()).width);
        // Guards against an empty agreement: text on a single line would say nothing about
        // wrapping.
        EXPECT_GT(pango_layout_get_line_count(layout), 1);
        EXPECT_EQ(height, measured);
    }
}

TEST_F(Pictures, LabelsDrawInsideTheirFramesAndOneLineLabelsDoNotWrap) {
    const std::string text =
        "A text far longer than the labels it is shown in, so that it needs many lines to be read.";
    auto window = makeWindow({100, 100, 300, 200}, WindowStyle::Titled);
    auto sheet = View::make({0, 0, 300, 200});
    // Opaque white makes ink easy to tell: a pixel that differs from white at all, even a faint
    // glyph edge, counts.
    sheet->setBackgroundColor(Color{1, 1, 1, 1});
    window->contentView()->addSubview(sheet);
    const Font font = Font::labelFont(11);
    const double line = sizeOfLine("X", font).height;
    auto oneLine = TextField::labelWithString(text);
    oneLine->setFont(font);
    oneLine->setFrame({10, 150, 120, std::ceil(line)});
    auto threeLines = TextField::labelWithString(text);
    threeLines->setFont(font);
    // The labels stand in separate columns, x 10 to 130 and 150 to 270, so the ink of one is not
    // counted for the other.
    threeLines->setFrame({150, 60, 120, std::ceil(3 * line)});
    sheet->addSubview(oneLine);
    sheet->addSubview(threeLines);
    ASSERT_NO_FATAL_FAILURE(showAndWait(*window));
    EXPECT_FALSE(gtk_label_get_wrap(GTK_LABEL(widgetOf(*oneLine))));
    EXPECT_TRUE(gtk_label_get_wrap(GTK_LABEL(widgetOf(*threeLines))));

    const Image picture = sheet->snapshot();
    const double scale = picture.pixelWidth() / sheet->bounds().width;
    // Rows of the picture (from the top) between two y-up heights of the sheet.
    const auto inkBetween = [&](const Rect& frame, double fromY, double toY) {
        int ink = 0;
        // 200 is the sheet's height. At scale 1, heights 150 to 165 become rows 35 up to but not
        // including 50.
        for (int row = static_cast<int>((200 - toY) * scale); row < static_cast<int>((200 - fromY) * scale); ++row) {
            for (int column = static_cast<int>(frame.minX() * scale); column < static_cast<int>(frame.maxX() * scale);
                 ++column) {
                if (picture.pixelAt(column, row) != Rgba{255, 255, 255, 255}) ++ink;
            }
        }
        return ink;
    };
    for (const auto& label : {oneLine, threeLines}) {
        SCOPED_TRACE(label->frame().height);
        const Rect frame = label->frame();
        EXPECT_GT(inkBetween(frame, frame.minY(), frame.maxY()), 0) << "the text shows inside the frame";
        // Looks at the 12 points under the frame, where a line too many would spill.
        EXPECT_EQ(inkBetween(frame, frame.minY() - 12, frame.minY()), 0) << "and nothing below it";
    }
}

TEST_F(Pictures, TemplateImagesTakeTheThemesTextColourInLightAndDark) {
    // A template image: a square of opaque black, of which only the alpha counts.
    std::vector<std::uint8_t> black(16 * 16 * 4, 0);
    // Four bytes a pixel with alpha last, so offsets 3, 7, 11 and so on become opaque.
    for (std::size_t i = 3; i < black.size(); i += 4) black[i] = 255;
    Image mask = Image::fromPixels(16, 16, std::move(black));
    mask.setTemplate(true);
    auto window = makeWindow({100, 100, 200, 100}, WindowStyle::Titled);
    auto button = Button::make({10, 10, 25, 25});
    button->setImage(mask);
    button->setImagePosition(ImagePosition::ImageOnly);
    window->contentView()->addSubview(button);
    ASSERT_NO_FATAL_FAILURE(showAndWait(*window));

    // The brightness of the image the button shows now.
    const auto shownBrightness = [&] {
        GtkWidget* image = gtk_button_get_child(GTK_BUTTON(widgetOf(*button)));
        EXPECT_TRUE(GTK_IS_IMAGE(image));
        // ASSERT macros cannot be used in a lambda that returns a value. The -1 would pass the
        // light check, but the expectation above has already failed the test.
        if (!GTK_IS_IMAGE(image)) return -1;
        auto* texture = GDK_TEXTURE(gtk_image_get_paintable(GTK_IMAGE(image)));
        guint32 pixel[16 * 16];
        // The download fills rows of 64 bytes, 16 pixels of 4 bytes, so the texture must have the
        // mask's 16 x 16 size.
        gdk_texture_download(texture, reinterpret_cast<guchar*>(pixel), 16 * 4);
        const guint32 centre = pixel[8 * 16 + 8];
        // GDK delivers premultiplied ARGB words with alpha in the top byte, which is left out of
        // the mean: 0xffe0e0e0 gives 224.
        return static_cast<int>(((centre >> 16) & 0xff) + ((centre >> 8) & 0xff) + (centre & 0xff)) / 3;
    };
    // A destructor restores the scheme even when an assertion leaves the test early. Declared
    // after the window and button, it runs while they still exist.
    struct Restore {
        ~Restore() {
            foundation::setDesktopColorSchemeOverride(std::nullopt);
            Application::shared().appearanceMayHaveChanged();
        }
    } restore;
    for (auto [scheme, dark] : {std::pair{foundation::DesktopColorScheme::PreferDark, true},
                                {foundation::DesktopColorScheme::PreferLight, false}}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // The override is set before the application is told, so that what reacts to the notice
        // finds the new scheme; settle then lets the change reach the widgets before the pixel is
        // read.
        foundation::setDesktopColorSchemeOverride(scheme);
        Application::shared().appearanceMayHaveChanged();
        settle(100);
        const int brightness = shownBrightness();
        // The bounds allow for themes whose text is not pure white or black, yet a mid grey of 128
        // fails both. The mask's own black, brightness 0, would fail the dark pass.
        if (dark)
            EXPECT_GT(brightness, 160) << "light text colour on a dark theme";
        else
            EXPECT_LT(brightness, 96) << "dark text colour on a light theme";
    }
}

}  // namespace
}  // namespace qv::ui::test
