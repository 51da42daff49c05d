// The kit's alert on the real GTK backend under a display server: the window GTK shows has the
// content size the kit laid out, real key presses and clicks end the run with the pressed
// button's code, the standard alert answers with the button pressed, and a pinned view follows
// its superview through real resizes.
#include <QVKit/QVAlert.h>
#include <QVKit/QVViewPinning.h>

#include "tests/display/DisplayTestSupport.h"

#include <qv/ui/Application.h>
#include <qv/ui/Button.h>
#include <qv/ui/Screen.h>
#include <qv/ui/ScrollView.h>
#include <qv/ui/TextField.h>

#include <gdk/gdkkeysyms.h>

#include <cmath>

namespace qv::kit {
namespace {

using namespace qv::ui;
using qv::ui::test::allocatedSize;
using qv::ui::test::contentAreaOf;
using qv::ui::test::gtkWindowOf;
using qv::ui::test::placedFrame;
using qv::ui::test::settle;
using qv::ui::test::waitUntil;
using qv::ui::test::widgetOf;

// runModal does not return until the alert ends, so a test cannot touch the shown window from its
// own body. Everything it measures or presses goes into a callback that a GLib timer runs inside
// the modal loop, and the results come back through captured locals that are checked afterwards.
class AlertOnGtk : public qv::ui::test::GtkDisplayTest {
protected:
    // Runs alert; once GTK shows its window laid out and with the focus (which a compositor may
    // give a moment after it shows the window), act (from inside the modal run). A run that
    // nothing ends is stopped after a few seconds with code -1.
    long runAndAct(QVAlert& alert, const std::function<void(Window&)>& act) {
        // The timer callback is a plain C function pointer, so its state travels through this
        // struct on the stack. The deadline is in microseconds, the unit of g_get_monotonic_time,
        // and lies eight seconds ahead.
        struct Script {
            QVAlert* alert;
            std::function<void(Window&)> act;
            bool acted = false;
            gint64 deadline;
        } script{&alert, act, false, g_get_monotonic_time() + 8 * G_USEC_PER_SEC};
        const guint source = g_timeout_add(
            20,
            +[](gpointer data) -> gboolean {
                auto* script = static_cast<Script*>(data);
                const auto window = script->alert->window();
                // GTK allocates whole points: a content height the screen cut may have a fraction.
                const auto rounded = [](Size size) { return Size{std::round(size.width), std::round(size.height)}; };
                // The model size is rounded before the comparison: a content height of 130.4
                // matches an allocation of 130. Until size, visibility and focus all hold, the
                // tick does nothing but watch the deadline.
                if (window && !script->acted && window->isVisible() &&
                    allocatedSize(contentAreaOf(*window)) == rounded(window->contentRect().size()) &&
                    gtk_window_is_active(gtkWindowOf(*window))) {
                    // With acted set, later ticks fall through to the deadline check, so act runs
                    // once, and a run its input failed to end is still stopped.
                    script->acted = true;
                    settle(50);
                    script->act(*window);
                } else if (g_get_monotonic_time() > script->deadline) {
                    Application::shared().stopModalWithCode(-1);
                }
                // The source has to stay alive until g_source_remove below; returning
                // G_SOURCE_REMOVE would destroy it early and leave that call with a stale id.
                return G_SOURCE_CONTINUE;
            },
            &script);
        const long code = alert.runModal();
        // The source holds a pointer to script, a local of this function, so it must be gone
        // before the function returns.
        g_source_remove(source);
        settle(20);
        return code;
    }

    static std::shared_ptr<QVAlert> alertWith(std::vector<std::string> titles) {
        auto alert = QVAlert::init();
        alert->setMessageText(std::string("Stop the scan?"));
        alert->setInformativeText(std::string("The folders measured so far are kept."));
        for (auto& title : titles) alert->addButtonWithTitle(title);
        return alert;
    }

    // Looks only at the content view's direct subviews and gives null when no button has the
    // title. The tests dereference the result at once, so they must pass a title the alert was
    // built with.
    static std::shared_ptr<Button> buttonTitled(Window& window, const std::string& title) {
        for (const auto& view : window.contentView()->subviews()) {
            if (auto button = std::dynamic_pointer_cast<Button>(view); button && button->title() == title)
                return button;
        }
        return nullptr;
    }
};

TEST_F(AlertOnGtk, ShowsTheModelsLayoutAndEndsWithThePressedKeyOrButton) {
    // Without working input no key or click case could end its run, and each would wait out the
    // full deadline; stopping here gives the reason at once.
    ASSERT_EQ(input().unavailableReason(), "");
    struct Case {
        std::vector<std::string> titles;
        unsigned long key;  // 0: click the button named by clickTitle instead
        std::string clickTitle;
        // Codes count up from 1000 in the order of titles, so Cancel is 1001 in the two-button
        // rows and 1002 in the three-button rows.
        long code;
        bool dismissesWithEscape = false;
    } cases[] = {
        {{"OK"}, GDK_KEY_Escape, "", 1000, true},
        {{"Stop Scan", "Cancel"}, GDK_KEY_Return, "", 1000},
        {{"Stop Scan", "Cancel"}, GDK_KEY_Escape, "", 1001},
        {{"Save", "Don't Save", "Cancel"}, GDK_KEY_d, "", 1001},
        {{"Save", "Don't Save", "Cancel"}, GDK_KEY_Escape, "", 1002},
        {{"Save", "Don't Save", "Cancel"}, 0, "Cancel", 1002},
        {{"Save", "Don't Save", "Cancel"}, 0, "Save", 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.titles[0] << " / " << (c.key ? "key" : c.clickTitle));
        auto alert = alertWith(c.titles);
        alert->setDismissesWithEscape(c.dismissesWithEscape);
        Size shownContent, modelContent;
        Rect placedButton, modelButton;
        const long code = runAndAct(*alert, [&](Window& window) {
            // Sizes and frames are read before the input is sent, because that input is what ends
            // the run.
            shownContent = allocatedSize(contentAreaOf(window));
            modelContent = window.contentRect().size();
            const auto first = buttonTitled(window, c.titles[0]);
            modelButton = first->frame();
            placedButton = placedFrame(widgetOf(*first), contentAreaOf(window));
            if (c.key) {
                input().pressKey(c.key);
            } else {
                input().click(widgetOf(*buttonTitled(window, c.clickTitle)));
            }
        });
        EXPECT_EQ(code, c.code);
        // runAndAct accepted the window against a rounded model size; this comparison does not
        // round, so it also requires these alerts to have a content size in whole points.
        EXPECT_EQ(shownContent, modelContent);
        EXPECT_EQ(placedButton, modelButton);
    }
}

TEST_F(AlertOnGtk, AMessageWiderThanItsLineEndsWithAnEllipsis) {
    struct Case {
        std::string message;
        bool ellipsized;
    } cases[] = {
        {"Stop the scan?", false},
        {"The folder /home/someone/Documents/Projects/2026/Archive cannot be read before closing.", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        auto alert = alertWith({"OK"});
        alert->setMessageText(c.message);
        // Starts as the opposite of the expected answer, so the test fails if no field with the
        // message is found.
        bool shownEllipsized = !c.ellipsized;
        std::string shownText;
        const long code = runAndAct(*alert, [&](Window& window) {
            // The message is the field in the bold font.
            for (const auto& view : window.contentView()->subviews()) {
                auto field = std::dynamic_pointer_cast<TextField>(view);
                if (!field || field->stringValue() != c.message) continue;
                GtkLabel* label = GTK_LABEL(widgetOf(*field));
                // gtk_label_get_text returns the whole string even when the label is cut; the
                // ellipsis exists only in the Pango layout, hence the two separate checks.
                shownText = gtk_label_get_text(label);
                shownEllipsized = pango_layout_is_ellipsized(gtk_label_get_layout(label));
            }
            Application::shared().stopModalWithCode(1000);
        });
        EXPECT_EQ(code, 1000);
        EXPECT_EQ(shownText, c.message);
        EXPECT_EQ(shownEllipsized, c.ellipsized);
    }
}

TEST_F(AlertOnGtk, AnInformativeTextCutByTheScreenScrollsThroughAllOfIt) {
    std::string text;
    // The sentences come to 17,890 characters in all, meant to need far more height than the
    // screen has.
    for (int i = 0; i < 600; ++i) text += "Folder " + std::to_string(i) + " could not be read. ";
    auto alert = alertWith({"OK"});
    alert->setInformativeText(text);
    // The starting values cannot pass for measurements: a scrollHeight still at 0 means no scroll
    // view was found, and the -1 values match no real size.
    double scrollHeight = 0, documentHeight = 0, upper = -1, pageSize = -1, labelHeight = -1;
    bool scrolledToTheEnd = false;
    const long code = runAndAct(*alert, [&](Window& window) {
        for (const auto& view : window.contentView()->subviews()) {
            auto scroll = std::dynamic_pointer_cast<ScrollView>(view);
            if (!scroll) continue;
            scrollHeight = scroll->frame().height;
            documentHeight = scroll->documentView()->frame().height;
            GtkAdjustment* vertical = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(widgetOf(*scroll)));
            // The adjustment gets its range only once GTK has laid the text out, so the figures
            // below are read after the range exceeds one page.
            waitUntil([&] { return gtk_adjustment_get_upper(vertical) > gtk_adjustment_get_page_size(vertical); });
            upper = gtk_adjustment_get_upper(vertical);
            pageSize = gtk_adjustment_get_page_size(vertical);
            labelHeight = gtk_widget_get_height(widgetOf(*scroll->documentView()));
            // GtkAdjustment clamps its value to upper less the page size: with an upper of 5000
            // and a page of 700 the last position is 4300. Reading the same value back shows the
            // end can be reached.
            gtk_adjustment_set_value(vertical, upper - pageSize);
            scrolledToTheEnd = gtk_adjustment_get_value(vertical) == upper - pageSize;
        }
        Application::shared().stopModalWithCode(1000);
    });
    EXPECT_EQ(code, 1000);
    ASSERT_GT(scrollHeight, 0) << "no scrolling informative field";
    // The window stays within the screen; the text is all there, as tall as it needs.
    EXPECT_LT(scrollHeight, Screen::mainScreen()->frame().height);
    EXPECT_GT(documentHeight, 2 * scrollHeight);
    EXPECT_EQ(upper, documentHeight);
    EXPECT_NEAR(pageSize, scrollHeight, 0.5);  // GTK allocates whole points
    EXPECT_EQ(labelHeight, documentHeight);
    EXPECT_TRUE(scrolledToTheEnd);
}

TEST_F(AlertOnGtk, StandardAlertReturnsThePressedButton) {
    auto alert = alertWith({"Stop Scan", "Keep Scanning", "Cancel"});
    struct Script {
        bool pressed = false;
        gint64 deadline;
    } script{false, g_get_monotonic_time() + 8 * G_USEC_PER_SEC};
    const guint source = g_timeout_add(
        50,
        +[](gpointer data) -> gboolean {
            auto* script = static_cast<Script*>(data);
            // The standard alert is a GTK dialog of its own: press its second button.
            GtkDialog* dialog = nullptr;
            // The returned list belongs to the caller but the windows in it do not, so g_list_free
            // releases just the list.
            GList* toplevels = gtk_window_list_toplevels();
            for (GList* item = toplevels; item != nullptr && dialog == nullptr; item = item->next) {
                if (GTK_IS_DIALOG(item->data) && gtk_widget_get_mapped(GTK_WIDGET(item->data))) {
                    dialog = GTK_DIALOG(item->data);
                }
            }
            g_list_free(toplevels);
            if (dialog == nullptr) return G_SOURCE_CONTINUE;
            // Buttons are found by response code, and 1001 is the second title, Keep Scanning.
            GtkWidget* button = gtk_dialog_get_widget_for_response(dialog, 1001);
            if (g_get_monotonic_time() > script->deadline) {
                // Nothing reached the dialog: end it with a code no button has.
                gtk_dialog_response(dialog, 999);
            } else if (!script->pressed && button != nullptr && gtk_widget_get_width(button) > 0) {
                // Keeps the result of the click, so a failed one is tried again on the next tick
                // and a successful one is not repeated.
                script->pressed = qv::ui::test::XInput::shared().click(button);
            }
            return G_SOURCE_CONTINUE;
        },
        &script);
    EXPECT_EQ(alert->runModalAlert(), 1001);
    EXPECT_TRUE(script.pressed);
    g_source_remove(source);
}

TEST_F(AlertOnGtk, PinnedViewFollowsItsSuperviewThroughRealResizes) {
    using namespace WindowStyle;
    auto window = makeWindow({100, 100, 400, 300}, Titled | Closable | Resizable);
    auto holder = View::make({20, 20, 360, 260});
    // Both dimensions stretch while the margins stay at 20 points, so the holder is the content
    // size less 40 each way.
    holder->setAutoresizingMask(Autoresizing::WidthSizable | Autoresizing::HeightSizable);
    auto pinned = View::make({0, 0, 10, 10});
    // Lets the pinning constraints decide the frame instead of ones derived from the autoresizing
    // mask. The 10 by 10 starting frame matches none of the expected sizes.
    pinned->setTranslatesAutoresizingMaskIntoConstraints(false);
    window->contentView()->addSubview(holder);
    holder->addSubview(pinned);
    // Takes only the view itself, so the view must already be in its superview.
    expandToFit(*pinned);
    ASSERT_NO_FATAL_FAILURE(showAndWait(*window));
    GtkWidget* area = contentAreaOf(*window);
    EXPECT_EQ(placedFrame(widgetOf(*pinned), widgetOf(*holder)), (Rect{0, 0, 360, 260}));

    for (Size size : {Size{640, 480}, Size{320, 240}}) {
        SCOPED_TRACE(::testing::Message() << size.width << " x " << size.height);
        int width = 0, height = 0;
        GtkWindow* gtkWindow = qv::ui::test::gtkWindowOf(*window);
        gtk_window_get_default_size(gtkWindow, &width, &height);
        const Size now = allocatedSize(area);
        // The default size may differ from the content area's, so it is moved by the change
        // wanted: going from 400 to 640 adds 240, and from 640 to 320 takes away 320.
        gtk_window_set_default_size(gtkWindow, width + static_cast<int>(size.width - now.width),
                                    height + static_cast<int>(size.height - now.height));
        // GTK applies the new size later, from its main loop, so the frames are checked only after
        // the allocation has arrived.
        ASSERT_TRUE(waitUntil([&] { return allocatedSize(area) == size; }));
        settle(50);
        // For 640 by 480 this gives 600 by 440, and for 320 by 240 it gives 280 by 200. The
        // model's frame and the widget's placement must both agree.
        const Rect expected{0, 0, size.width - 40, size.height - 40};
        EXPECT_EQ(pinned->frame(), expected);
        EXPECT_EQ(placedFrame(widgetOf(*pinned), widgetOf(*holder)), expected);
    }
}

}  // namespace
}  // namespace qv::kit
