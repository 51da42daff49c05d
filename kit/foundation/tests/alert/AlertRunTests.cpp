// The alert run for real on the headless backend: the window it builds, measured with the same
// Pango fonts as on screen, and the codes its buttons and keys end the run with. Expected
// geometry is computed from the measured title and message sizes, never from pixel counts that
// would hold for one font only.
#include <QVKit/QVAlert.h>

#include "alert/QVAlertIcon.h"

#include <qv/ui/Application.h>
#include <qv/ui/Button.h>
#include <qv/ui/HeadlessDriver.h>
#include <qv/ui/ImageView.h>
#include <qv/ui/Screen.h>
#include <qv/ui/ScrollView.h>
#include <qv/ui/TextField.h>
#include <qv/ui/TextMetrics.h>

#include <gtest/gtest.h>

#include <cmath>

namespace qv::kit {
namespace {

using qv::ui::Font;
using qv::ui::HeadlessDriver;
using qv::ui::Rect;

// Expected sizes are measured with these fonts, so they hold only while the alert uses the same
// ones; the tests compare the fonts too.
const Font kButtonFont = Font::systemFont(13);
const Font kMessageFont = Font::boldSystemFont(13);

// The width jumps at the minimum: a title measuring 90.9 gives 91, one measuring exactly 91 gives
// 145.
double expectedButtonWidth(const std::string& title) {
    const double width = qv::ui::sizeOfLine(title, kButtonFont).width;
    return width < 91 ? 91 : width + 54;
}

// What a run showed, read from inside the modal loop.
struct Shown {
    Rect windowFrame;
    Rect contentRect;
    // The defaults from here to canBecomeKey are the opposite of what WindowStyleAndTexts expects,
    // so a run that recorded nothing fails there instead of passing by accident.
    unsigned styleMask = 0;
    bool hidesOnDeactivate = true;
    bool excludedFromWindowsMenu = false;
    bool canBecomeKey = false;
    // Shared ownership keeps the views readable after the run, when the alert has already let go
    // of its window.
    std::vector<std::shared_ptr<qv::ui::Button>> buttons;
    std::vector<std::shared_ptr<qv::ui::TextField>> fields;  // informative first, then message
    std::shared_ptr<qv::ui::ImageView> icon;
    std::shared_ptr<qv::ui::ScrollView> informativeScroll;  // holds the informative field when cut
};

// Each test builds an alert, lets run() record its window from inside the modal loop, and checks
// the record once the loop has ended. The driver's screen and its list of shown alerts are static
// state, so they are set up before and cleared after every test.
class AlertRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(HeadlessDriver::install()); }
    void SetUp() override { setScreen(1440, 900, 1); }
    void TearDown() override { HeadlessDriver::clearAlerts(); }

    static void setScreen(double width, double height, double scale) {
        // The second rectangle is 25 lower than the full screen, so a height limit taken from the
        // wrong one shows up: the cut text below expects the limit to follow the full height.
        HeadlessDriver::setMainScreen(qv::ui::Screen({0, 0, width, height}, {0, 0, width, height - 25}, scale));
    }

    // The order of titles matters: it decides the buttons' places and their codes, 1000 for the
    // first, 1001 for the next. Both texts are set even when empty; tests for texts never set
    // build their alert directly.
    static std::shared_ptr<QVAlert> makeAlert(std::vector<std::string> titles, std::string message = "Delete the scan?",
                                              std::string informative = "It cannot be undone.") {
        auto alert = QVAlert::init();
        for (auto& title : titles) alert->addButtonWithTitle(title);
        alert->setMessageText(std::move(message));
        alert->setInformativeText(std::move(informative));
        return alert;
    }

    // Runs the alert; inside the run, records the window and then lets act end it.
    static long run(QVAlert& alert, Shown& shown, const std::function<void(Shown&)>& act) {
        // The hook has to be in place before runModal(), which returns only when something ends
        // the run. It may capture by reference because it runs while this call is still waiting.
        HeadlessDriver::whenModalRunStarts([&] {
            const auto window = alert.window();
            ASSERT_TRUE(window);
            shown.windowFrame = window->frame();
            shown.contentRect = window->contentRect();
            shown.styleMask = window->styleMask();
            shown.hidesOnDeactivate = window->hidesOnDeactivate();
            shown.excludedFromWindowsMenu = window->isExcludedFromWindowsMenu();
            shown.canBecomeKey = window->canBecomeKeyWindow();
            // Views are sorted by their type and keep their order among the subviews, which the
            // tests rely on when they match buttons to titles by index.
            for (const auto& view : window->contentView()->subviews()) {
                if (auto button = std::dynamic_pointer_cast<qv::ui::Button>(view)) shown.buttons.push_back(button);
                if (auto field = std::dynamic_pointer_cast<qv::ui::TextField>(view)) shown.fields.push_back(field);
                if (auto image = std::dynamic_pointer_cast<qv::ui::ImageView>(view)) shown.icon = image;
                if (auto scroll = std::dynamic_pointer_cast<qv::ui::ScrollView>(view)) {
                    shown.informativeScroll = scroll;
                    // A cut informative text is not a direct subview, so it is fetched from the
                    // scroll view and put in front. That keeps fields[0] the informative text and
                    // fields[1] the message in both layouts.
                    if (auto field = std::dynamic_pointer_cast<qv::ui::TextField>(scroll->documentView()))
                        shown.fields.insert(shown.fields.begin(), field);
                }
            }
            // This comes last because it may end the run, and the window is gone after that.
            act(shown);
        });
        return alert.runModal();
    }

    // For tests that only look at the window. It passes -1, which is no button's code since those
    // start at 1000, and its callers ignore the result of the run.
    static void endWithFirst(Shown&) { HeadlessDriver::endModal(-1); }
};

// Recomputes the row from measured titles for one to four buttons, with short and long titles, and
// compares both the window's width and each button's place.
TEST_F(AlertRun, ButtonRowFromMeasuredTitles) {
    const std::vector<std::vector<std::string>> rows = {
        {"OK"},
        {"OK", "Cancel"},
        {"Save", "Don't Save", "Cancel"},
        {"One", "Two", "Three", "Four"},
        {"Replace the Existing Report", "Keep Both Reports", "Cancel"},
    };
    for (const auto& titles : rows) {
        auto alert = makeAlert(titles);
        Shown shown;
        run(*alert, shown, endWithFirst);
        ASSERT_EQ(shown.buttons.size(), titles.size());

        double sum = 0;
        // The second button adds 14 and the third 28; a fourth adds only its own width. Three
        // buttons of 91 come to 273 + 42 = 315.
        for (std::size_t i = 0; i < titles.size(); ++i)
            sum += expectedButtonWidth(titles[i]) + (i == 1 ? 14 : i == 2 ? 28 : 0);
        // The row is never narrower than 320, and the content is 100 wider than the row. One
        // 91-wide button needs only 92, so it gets 320 and a content width of 420.
        const double rowWidth = std::max(320.0, std::round(sum) + 1);
        const double contentWidth = rowWidth + 100;
        EXPECT_DOUBLE_EQ(shown.contentRect.width, contentWidth) << titles[0];

        double x = 0;
        for (std::size_t i = 0; i < titles.size(); ++i) {
            const double width = expectedButtonWidth(titles[i]);
            // Buttons run from right to left. In a 420-wide content with two 91-wide buttons, the
            // first starts at 420 - 14 - 91 = 315 and the second at 315 - 91 - 2 = 222. Later ones
            // are expected at the fixed position 98.
            x = i == 0 ? contentWidth - 14 - width : i == 1 ? x - width - 2 : 98;
            const Rect frame = shown.buttons[i]->frame();
            // The tolerances leave room for alignment to device pixels: moving an edge to the
            // nearest pixel shifts it by up to half a point, and a width or height has two such
            // edges.
            EXPECT_NEAR(frame.x, x, 0.5) << titles[i];
            EXPECT_NEAR(frame.width, width, 1.0) << titles[i];
            EXPECT_NEAR(frame.y, 8.5, 0.5) << titles[i];
            EXPECT_NEAR(frame.height, qv::ui::sizeOfLine(titles[i], kButtonFont).height + 20, 1.0) << titles[i];
            EXPECT_EQ(shown.buttons[i]->title(), titles[i]);
            EXPECT_EQ(shown.buttons[i]->font(), kButtonFont);
            EXPECT_EQ(shown.buttons[i]->bezelStyle(), qv::ui::BezelStyle::Rounded);
        }
    }
}

TEST_F(AlertRun, WindowStyleAndTexts) {
    auto alert = makeAlert({"OK"}, "Scan finished", "42 folders");
    Shown shown;
    run(*alert, shown, endWithFirst);
    EXPECT_EQ(shown.styleMask, 0x1041u);
    EXPECT_FALSE(shown.hidesOnDeactivate);
    EXPECT_TRUE(shown.excludedFromWindowsMenu);
    EXPECT_TRUE(shown.canBecomeKey);
    ASSERT_EQ(shown.fields.size(), 2u);
    const auto& informative = *shown.fields[0];
    const auto& message = *shown.fields[1];
    EXPECT_EQ(informative.stringValue(), "42 folders");
    EXPECT_EQ(informative.font(), Font::labelFont(11));
    EXPECT_EQ(message.stringValue(), "Scan finished");
    EXPECT_EQ(message.font(), kMessageFont);
    // One line: a message too wide for it ends with an ellipsis; the informative text wraps.
    EXPECT_EQ(message.lineBreakMode(), qv::ui::LineBreakMode::TruncatingTail);
    EXPECT_EQ(informative.lineBreakMode(), qv::ui::LineBreakMode::WordWrapping);
    // Both fields must behave as plain labels. They share the left edge 104, which is 16 to the
    // right of the icon, as that spans 24 to 88.
    for (const auto* field : {&informative, &message}) {
        EXPECT_FALSE(field->isSelectable());
        EXPECT_FALSE(field->isEditable());
        EXPECT_FALSE(field->isBezeled());
        EXPECT_FALSE(field->drawsBackground());
        EXPECT_DOUBLE_EQ(field->frame().x, 104);
    }
    // The message sits 8 above the informative text; the icon's top lines up with the message's.
    EXPECT_NEAR(message.frame().minY(), informative.frame().maxY() + 8, 1.0);
    ASSERT_TRUE(shown.icon);
    // Coordinates grow upwards, so this puts the icon's top edge 8 below the top of the content.
    EXPECT_EQ(shown.icon->frame(), Rect(24, shown.contentRect.height - 8 - 64, 64, 64));
    EXPECT_NEAR(shown.icon->frame().maxY(), message.frame().maxY(), 0.5);
}

// Follows one field through four texts. The window starts from a content height of 123, and
// whatever the informative field gains or loses against its starting height is passed on to the
// window, until the screen stops it.
TEST_F(AlertRun, InformativeTextGrowsTheWindowUpToTheScreen) {
    struct Case {
        const char* name;
        std::string text;
        double screenHeight;
    } cases[] = {
        {"short", "One line.", 900},
        {"empty", "", 900},
        {"long", std::string(40, 'x') + "\n" + std::string(400, 'w') + " and more words to wrap around", 900},
        {"cut to the screen",
         [] {
             std::string text;
             for (int i = 0; i < 400; ++i) text += "A line of the informative text that wraps. ";
             return text;
         }(),
         400},
    };
    for (const auto& c : cases) {
        setScreen(1440, c.screenHeight, 1);
        auto alert = makeAlert({"OK"}, "Message", c.text);
        Shown shown;
        run(*alert, shown, endWithFirst);
        ASSERT_EQ(shown.fields.size(), 2u) << c.name;
        const double buttonHeight = shown.buttons[0]->frame().height;
        const double messageHeight = qv::ui::sizeOfLine("Message", kMessageFont).height;
        // What the 123-high content leaves for the field: 8 above the message (hence 115), the
        // message, a gap of 8, then the button and 8 more below. With a 36-high button and a
        // 16-high message that is 47, so a field of 43 makes the growth -4.
        const double initialHeight = std::round(115 - 8 - buttonHeight - messageHeight - 8);
        const bool cut = std::string(c.name) == "cut to the screen";
        // A cut text scrolls in a view at the field's place; the whole text is in the field.
        EXPECT_EQ(shown.informativeScroll != nullptr, cut) << c.name;
        // In the cut case the field itself is taller than its place in the window, so the scroll
        // view's frame stands for it in the checks below.
        const Rect field = cut && shown.informativeScroll ? shown.informativeScroll->frame() : shown.fields[0]->frame();
        if (cut && shown.informativeScroll) {
            const auto& text = *shown.fields[0];
            EXPECT_TRUE(shown.informativeScroll->hasVerticalScroller());
            EXPECT_EQ(text.frame().width, field.width);
            // With y growing upwards, equal tops mean the view opens at the beginning of the text:
            // a 1700-high text in a 300-high view has its bottom at -1400.
            EXPECT_EQ(text.frame().maxY(), field.height) << "the text's top at the field's top";
            // Every line, beyond the screen's height that wrappedContentSize stops at.
            const Font font = Font::labelFont(11);
            EXPECT_EQ(text.frame().height,
                      qv::ui::wrappedTextHeight(c.text, font, text.titleRectForBounds(text.bounds()).width - 4) + 3);
            EXPECT_GT(text.frame().height, 4 * c.screenHeight) << "all of the text";
        }
        const double growth = shown.contentRect.height - 123;
        EXPECT_NEAR(field.height - initialHeight, growth, 1.0) << c.name;
        EXPECT_GE(field.height, 43) << c.name;
        // Half the growth goes downwards: the window was made with its bottom at 0.
        EXPECT_NEAR(shown.windowFrame.y, -growth / 2, 0.5) << c.name;
        if (std::string(c.name) == "cut to the screen") {
            // The limit leaves out the button's height and 8: on the 400-high screen a 36-high
            // button gives 356.
            EXPECT_NEAR(shown.contentRect.height, c.screenHeight - (buttonHeight + 8), 1.0);
        } else if (c.text.size() < 20) {
            // The one-line and the empty text both get the minimum height, so an empty text does
            // not collapse the field.
            EXPECT_NEAR(field.height, 43, 0.5) << c.name;
        } else {
            EXPECT_GT(field.height, 43) << c.name;
            EXPECT_LT(shown.contentRect.height, c.screenHeight) << c.name;
        }
    }
}

// All four edges are checked, since an aligned origin with a fractional size would still end
// between pixels. An edge at 8.5 passes at scale 2, where it is pixel 17, but not at scale 1.
TEST_F(AlertRun, FramesAreAlignedToDevicePixels) {
    for (const double scale : {1.0, 2.0}) {
        setScreen(1440, 900, scale);
        auto alert = makeAlert({"OK", "Cancel", "Later"});
        Shown shown;
        run(*alert, shown, endWithFirst);
        std::vector<Rect> frames;
        for (const auto& button : shown.buttons) frames.push_back(button->frame());
        for (const auto& field : shown.fields) frames.push_back(field->frame());
        for (const auto& frame : frames) {
            for (const double edge : {frame.minX(), frame.maxX(), frame.minY(), frame.maxY()}) {
                EXPECT_DOUBLE_EQ(edge * scale, std::round(edge * scale)) << "scale " << scale;
            }
        }
    }
}

// Whatever ends the run, the code is 1000 plus the button's index. Return belongs to the first
// button even when it is titled Cancel, Escape to a later Cancel, and other later buttons answer
// to their first character.
TEST_F(AlertRun, KeysAndClicksEndTheRunWithTheButtonsCode) {
    struct Case {
        std::vector<std::string> titles;
        std::function<void(Shown&)> act;
        long code;
    } cases[] = {
        {{"OK", "Cancel"}, [](Shown&) { HeadlessDriver::typeKey("\r"); }, 1000},
        {{"OK", "Cancel"}, [](Shown&) { HeadlessDriver::typeKey("\x1b"); }, 1001},
        {{"Cancel", "OK"}, [](Shown&) { HeadlessDriver::typeKey("\r"); }, 1000},
        {{"Save", "Don't Save", "Cancel"}, [](Shown&) { HeadlessDriver::typeKey("d"); }, 1001},
        {{"Save", "Don't Save", "Cancel"}, [](Shown&) { HeadlessDriver::typeKey("\x1b"); }, 1002},
        {{"Save", "Don't Save", "Cancel"}, [](Shown& s) { HeadlessDriver::click(*s.buttons[2]); }, 1002},
        {{"A", "B", "C", "D"}, [](Shown& s) { HeadlessDriver::click(*s.buttons[3]); }, 1003},
    };
    for (const auto& c : cases) {
        auto alert = makeAlert(c.titles);
        Shown shown;
        EXPECT_EQ(run(*alert, shown, c.act), c.code) << c.titles[0] << " " << c.code;
        // The alert drops its window with the run, which is why the checks elsewhere use the
        // recorded copy.
        EXPECT_FALSE(alert->window()) << "the window is closed when the run ends";
    }
}

// With dismissal on and no Cancel button after the first, Escape gives the first button's code,
// also when there are two buttons. A Cancel button takes precedence and answers with its own code.
TEST_F(AlertRun, EscapeDismissesANoticeOnlyWhenAskedAndNoButtonHasIt) {
    struct Case {
        std::vector<std::string> titles;
        bool dismissesWithEscape;
        long code;  // -1: Escape did nothing, the run was stopped afterwards
    } cases[] = {
        {{"OK"}, false, -1},  // the alert's own rules: Escape belongs to a later Cancel only
        {{"OK"}, true, 1000},
        {{"Stop Scan", "Cancel"}, true, 1001},  // the Cancel button keeps it
        {{"Save", "Don't Save"}, true, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.titles[0] << (c.dismissesWithEscape ? " dismissing" : ""));
        auto alert = makeAlert(c.titles);
        alert->setDismissesWithEscape(c.dismissesWithEscape);
        Shown shown;
        // Escape is typed first and the stop follows in the same hook, so a run that ignores
        // Escape still ends, and its -1 tells that apart from a button's code.
        const long code = run(*alert, shown, [](Shown&) {
            HeadlessDriver::typeKey("\x1b");
            qv::ui::Application::shared().stopModalWithCode(-1);  // ends nothing when Escape already has
        });
        EXPECT_EQ(code, c.code);
    }
}

TEST_F(AlertRun, UnmatchedTitleAndNoButtons) {
    auto alert = makeAlert({"OK", "Cancel"});
    Shown shown;
    // A title that matches no button gives the code one past the last: two buttons use 1000 and
    // 1001, so this is 1002.
    EXPECT_EQ(run(*alert, shown, [&](Shown&) { alert->click("Elsewhere"); }), 1002);

    auto bare = makeAlert({});
    Shown none;
    // With no button to press, only the driver can end the run, and its code comes back unchanged.
    EXPECT_EQ(run(*bare, none, [](Shown&) { HeadlessDriver::endModal(7); }), 7);
    EXPECT_TRUE(none.buttons.empty());
    EXPECT_DOUBLE_EQ(none.contentRect.width, 420);  // the minimum row of 320
    // Without buttons the informative text starts 8 above the bottom.
    EXPECT_NEAR(none.fields[0]->frame().y, 8, 0.5);
}

// Here the texts are never set, unlike the empty string in the growth test. The fields must still
// exist, empty and at the minimum height, because the layout places them either way.
TEST_F(AlertRun, MissingTextsShowEmptyFields) {
    auto alert = QVAlert::init();
    alert->addButtonWithTitle("OK");
    Shown shown;
    run(*alert, shown, endWithFirst);
    ASSERT_EQ(shown.fields.size(), 2u);
    EXPECT_EQ(shown.fields[0]->stringValue(), "");
    EXPECT_EQ(shown.fields[1]->stringValue(), "");
    EXPECT_NEAR(shown.fields[0]->frame().height, 43, 0.5);
}

TEST_F(AlertRun, CriticalIconIsTheCautionWithTheApplicationIconInItsLowerRightQuarter) {
    using qv::ui::Image;
    // A 16 by 16 opaque image of one colour, so that a composed pixel shows which source it came
    // from.
    auto solid = [](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        std::vector<std::uint8_t> pixels;
        for (int i = 0; i < 16 * 16; ++i) pixels.insert(pixels.end(), {r, g, b, 255});
        return Image::fromPixels(16, 16, std::move(pixels));
    };
    // The caution image goes first and the application icon second: red must survive in three
    // quarters and blue fill the fourth.
    const Image composed = alert::composeCriticalIcon(solid(255, 0, 0), solid(0, 0, 255));
    EXPECT_EQ(composed.size(), (qv::ui::Size{16, 16}));
    // Positions come from the composed image's own pixel size, which need not equal its 16 points.
    // Each sample lies in the middle of a quarter, away from borders where scaling could mix the
    // colours.
    const int w = composed.pixelWidth(), h = composed.pixelHeight();
    // Rows count from the top: the lower-right quarter is the bottom half's right half.
    EXPECT_EQ(composed.pixelAt(w * 3 / 4, h * 3 / 4), (qv::ui::Rgba{0, 0, 255, 255}));
    EXPECT_EQ(composed.pixelAt(w / 4, h * 3 / 4), (qv::ui::Rgba{255, 0, 0, 255}));
    EXPECT_EQ(composed.pixelAt(w * 3 / 4, h / 4), (qv::ui::Rgba{255, 0, 0, 255}));
    EXPECT_EQ(composed.pixelAt(w / 4, h / 4), (qv::ui::Rgba{255, 0, 0, 255}));

    // In the window: a 64-point icon in both styles, different for the critical one.
    auto plain = makeAlert({"OK"});
    auto critical = makeAlert({"OK"});
    critical->setAlertStyle(QVAlert::Critical);
    Shown plainShown, criticalShown;
    run(*plain, plainShown, endWithFirst);
    run(*critical, criticalShown, endWithFirst);
    ASSERT_TRUE(plainShown.icon && plainShown.icon->image());
    ASSERT_TRUE(criticalShown.icon && criticalShown.icon->image());
    EXPECT_EQ(criticalShown.icon->image()->size(), (qv::ui::Size{64, 64}));
    // Compares the images themselves, since equal sizes alone would also hold if the critical
    // style were ignored.
    EXPECT_NE(*plainShown.icon->image(), *criticalShown.icon->image());
}

TEST_F(AlertRun, TheCriticalIconIsComposedAtTheScreensScale) {
    // The composed icon is built on the theme's caution image, so a theme without one is reported
    // here by name and not as a puzzling size mismatch.
    ASSERT_TRUE(qv::ui::Image::named(qv::ui::ImageName::Caution)) << "the theme has no caution icon";
    for (const double scale : {1.0, 2.0, 3.0}) {
        SCOPED_TRACE(scale);
        setScreen(1440, 900, scale);
        // The caution sign itself is drawn for the scale, not enlarged from fewer pixels.
        const auto caution = qv::ui::Image::named(qv::ui::ImageName::Caution, {64, 64}, scale);
        ASSERT_TRUE(caution);
        EXPECT_EQ(caution->size(), (qv::ui::Size{64, 64}));
        // The size in points stays 64 while the pixels follow the scale: 64, 128 and 192.
        EXPECT_EQ(caution->pixelWidth(), static_cast<int>(64 * scale));
        auto alert = makeAlert({"OK"});
        alert->setAlertStyle(QVAlert::Critical);
        Shown shown;
        run(*alert, shown, endWithFirst);
        ASSERT_TRUE(shown.icon && shown.icon->image());
        EXPECT_EQ(shown.icon->image()->size(), (qv::ui::Size{64, 64}));
        // More pixels than the screen needs are accepted, fewer are not.
        EXPECT_GE(shown.icon->image()->pixelWidth(), static_cast<int>(64 * scale));
    }
}

// Covers runModalAlert(), which hands the content to the toolkit's standard alert. The driver
// records what it was given, so the texts, style and titles can be compared without a window.
TEST_F(AlertRun, StandardAlertGetsTheSameContent) {
    auto alert = makeAlert({"Delete", "Cancel"}, "Delete the report?", "The file goes to the trash.");
    alert->setAlertStyle(QVAlert::Critical);
    // Answers are button indexes from 0 and must be supplied before the run: 1 picks Cancel, hence
    // 1001. The second alert has no answer waiting and ends with its first button, 1000.
    HeadlessDriver::answerStandardAlerts({1});
    EXPECT_EQ(alert->runModalAlert(), 1001);
    auto bare = QVAlert::init();
    bare->setMessageText(std::string("Only a message"));
    bare->addButtonWithTitle("OK");
    EXPECT_EQ(bare->runModalAlert(), 1000);

    const auto shown = HeadlessDriver::alerts();
    // The count is exact only because TearDown clears the list after each test; the entries are in
    // the order the alerts ran.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].messageText, "Delete the report?");
    EXPECT_EQ(shown[0].informativeText, "The file goes to the trash.");
    EXPECT_EQ(shown[0].alertStyle, qv::ui::AlertStyle::Critical);
    EXPECT_EQ(shown[0].buttonTitles, (std::vector<std::string>{"Delete", "Cancel"}));
    // A text never set is passed on as absent, not as an empty string, unlike the alert's own
    // window, which shows an empty field.
    EXPECT_EQ(shown[1].informativeText, std::nullopt);
}

}  // namespace
}  // namespace qv::kit
