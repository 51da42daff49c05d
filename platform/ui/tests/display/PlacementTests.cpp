// Windows on X11 (Xvfb without a window manager, so requests are honoured): a window stands
// where its model frame says, follows the model's moves, and a move of its X window reaches the
// model and the frame it autosaves; utility panels are announced as utility windows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DisplayTestSupport.h"
#include "qv/foundation/UserDefaults.h"
#include "qv/ui/Application.h"
#include "qv/ui/Screen.h"
#include "testsupport/TempDirectory.h"

// Last: Xlib's macros (None, Bool) would break the headers above.
#include <X11/Xlib.h>
#include <gdk/x11/gdkx.h>

namespace qv::ui::test {
namespace {

// The top-left corner of the window widget on the root window, in points.
Point topLeftOnScreen(GtkWindow* window) {
    Display* display = gdk_x11_display_get_xdisplay(GDK_X11_DISPLAY(gtk_widget_get_display(GTK_WIDGET(window))));
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
    int x = 0, y = 0;
    ::Window child;
    XTranslateCoordinates(display, gdk_x11_surface_get_xid(surface), DefaultRootWindow(display), 0, 0, &x, &y, &child);
    double shadowX, shadowY;
    gtk_native_get_surface_transform(GTK_NATIVE(window), &shadowX, &shadowY);
    const double scale = gdk_surface_get_scale_factor(surface);
    return {x / scale + shadowX, y / scale + shadowY};
}

class Placement : public GtkDisplayTest {};

TEST_F(Placement, WindowsStandWhereTheirFramesSayAndMovesReachTheModel) {
    if (!GDK_IS_X11_DISPLAY(gdk_display_get_default())) GTEST_SKIP() << "window positions are requests on X11 only";
    testsupport::TempDirectory directory;
    Application::shared().setUserDefaults(foundation::UserDefaults::withFile(directory / "preferences.conf"));
    const double screenHeight = Screen::mainScreen()->frame().height;
    auto window = makeWindow({100, 100, 300, 200}, WindowStyle::Titled | WindowStyle::Resizable);
    ASSERT_TRUE(window->setFrameAutosaveName("Placement"));
    ASSERT_NO_FATAL_FAILURE(showAndWait(*window));
    GtkWindow* gtkWindow = gtkWindowOf(*window);
    // y up from the screen's bottom in the model, down from its top on X.
    const auto onScreen = [&](Point origin) {
        return Point{origin.x, screenHeight - origin.y - window->frame().height};
    };
    EXPECT_TRUE(waitUntil([&] {
        return topLeftOnScreen(gtkWindow) == onScreen({100, 100});
    })) << "at "
        << topLeftOnScreen(gtkWindow).x << ", " << topLeftOnScreen(gtkWindow).y;

    window->setFrameOrigin({400, 300});
    EXPECT_TRUE(waitUntil([&] { return topLeftOnScreen(gtkWindow) == onScreen({400, 300}); }));
    EXPECT_EQ(window->frame().origin(), (Point{400, 300})) << "the model's own move is not echoed back";

    // Someone else (a window manager, the user dragging) moves the X window.
    Display* display = gdk_x11_display_get_xdisplay(GDK_X11_DISPLAY(gdk_display_get_default()));
    double shadowX, shadowY;
    gtk_native_get_surface_transform(GTK_NATIVE(gtkWindow), &shadowX, &shadowY);
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(gtkWindow));
    const int scale = gdk_surface_get_scale_factor(surface);  // X counts device pixels
    XMoveWindow(display, gdk_x11_surface_get_xid(surface), static_cast<int>((50 - shadowX) * scale),
                static_cast<int>((60 - shadowY) * scale));
    XSync(display, False);
    const Point moved{50, screenHeight - 60 - window->frame().height};
    EXPECT_TRUE(waitUntil([&] { return window->frame().origin() == moved; }))
        << "model origin " << window->frame().origin().x << ", " << window->frame().origin().y;
    const auto saved = Application::shared().userDefaults()->stringForKey("NSWindow Frame Placement");
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(*saved, "50 " + std::to_string(static_cast<int>(moved.y)) + " 300 228");
    Application::shared().setUserDefaults(nullptr);
}

// Waits until the window stands on the X server where its model frame says, then a little
// longer for the configure events of the move to come back: they must not move the model.
::testing::AssertionResult standsAtItsFrame(Window& window, Rect expected) {
    GtkWindow* gtkWindow = gtkWindowOf(window);
    const double screenHeight = Screen::mainScreen()->frame().height;
    const Point wanted{expected.x, screenHeight - expected.maxY()};
    const bool there = waitUntil([&] { return topLeftOnScreen(gtkWindow) == wanted; });
    settle(150);
    const Point at = topLeftOnScreen(gtkWindow);
    if (!there || at != wanted)
        return ::testing::AssertionFailure() << "the X window's top left is at " << at.x << ", " << at.y << ", not "
                                             << wanted.x << ", " << wanted.y;
    if (window.frame() != expected) {
        return ::testing::AssertionFailure() << "the model's frame reads " << window.frame().x << " "
                                             << window.frame().y << " " << window.frame().width << " "
                                             << window.frame().height;
    }
    return ::testing::AssertionSuccess();
}

TEST_F(Placement, AFrameReadsBackAsSetThroughShowMoveHideAndShowAgain) {
    if (!GDK_IS_X11_DISPLAY(gdk_display_get_default())) GTEST_SKIP() << "window positions are requests on X11 only";
    using namespace WindowStyle;
    // 300 × 178 with its title bar, made at 100, 200.
    auto window = makeWindow({100, 200, 300, 150}, Titled | Closable | Resizable);
    ASSERT_EQ(window->frame(), Rect(100, 200, 300, 178));
    ASSERT_NO_FATAL_FAILURE(showAndWait(*window));
    EXPECT_TRUE(standsAtItsFrame(*window, {100, 200, 300, 178})) << "shown";

    window->setFrameOrigin({420, 310});
    EXPECT_TRUE(standsAtItsFrame(*window, {420, 310, 300, 178})) << "moved";

    window->orderOut();
    ASSERT_TRUE(waitUntil([&] { return !gtk_widget_get_mapped(GTK_WIDGET(gtkWindowOf(*window))); }));
    settle(50);
    EXPECT_EQ(window->frame(), Rect(420, 310, 300, 178)) << "hidden";
    ASSERT_NO_FATAL_FAILURE(showAndWait(*window));
    EXPECT_TRUE(standsAtItsFrame(*window, {420, 310, 300, 178})) << "shown again";

    window->setContentSize({360, 240});  // the top edge stays
    EXPECT_TRUE(waitUntil([&] { return allocatedSize(contentAreaOf(*window)) == Size{360, 240}; }));
    EXPECT_TRUE(standsAtItsFrame(*window, {420, 220, 360, 268})) << "resized";
}

TEST_F(Placement, AnAutosavedFrameSurvivesThreeLaunchesUnchanged) {
    if (!GDK_IS_X11_DISPLAY(gdk_display_get_default())) GTEST_SKIP() << "window positions are requests on X11 only";
    testsupport::TempDirectory directory;
    const std::string preferences = directory / "preferences.conf";
    const Rect visible = Screen::mainScreen()->visibleFrame();
    std::vector<std::string> saved;
    for (int launch = 0; launch < 3; ++launch) {
        SCOPED_TRACE("launch " + std::to_string(launch + 1));
        // Each launch reads the preferences from the file anew, as a new process does.
        Application::shared().setUserDefaults(foundation::UserDefaults::withFile(preferences));
        // A utility panel in the lower right corner of the visible area, as the help window starts.
        const Size content{390, 570};
        auto window = makeWindow({visible.maxX() - content.width, visible.minY(), content.width, content.height},
                                 WindowStyle::Titled | WindowStyle::Closable | WindowStyle::Resizable |
                                     WindowStyle::UtilityWindow);
        ASSERT_TRUE(window->setFrameAutosaveName("Placement Help Window"));
        ASSERT_NO_FATAL_FAILURE(showAndWait(*window));
        // The first launch is moved once (by the user, say), which saves its frame; the later
        // ones restore it.
        if (launch == 0) window->setFrameOrigin({visible.maxX() - 430, visible.minY() + 30});
        EXPECT_TRUE(standsAtItsFrame(*window, window->frame()));
        window->close();
        window.reset();
        settle(20);
        const auto text = Application::shared().userDefaults()->stringForKey("NSWindow Frame Placement Help Window");
        ASSERT_TRUE(text.has_value());
        saved.push_back(*text);
    }
    EXPECT_EQ(saved[1], saved[0]);
    EXPECT_EQ(saved[2], saved[0]);
    Application::shared().setUserDefaults(nullptr);
}

// The _NET_WM_WINDOW_TYPE the window manager reads; "" when there is none.
std::string windowType(GtkWindow* window) {
    Display* display = gdk_x11_display_get_xdisplay(GDK_X11_DISPLAY(gtk_widget_get_display(GTK_WIDGET(window))));
    Atom actualType;
    int format;
    unsigned long count, remaining;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, gdk_x11_surface_get_xid(gtk_native_get_surface(GTK_NATIVE(window))),
                       XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), 0, 1, False, AnyPropertyType, &actualType,
                       &format, &count, &remaining, &data);
    std::string name;
    if (data != nullptr && count == 1) {
        char* atomName = XGetAtomName(display, *reinterpret_cast<Atom*>(data));
        name = atomName;
        XFree(atomName);
    }
    if (data != nullptr) XFree(data);
    return name;
}

TEST_F(Placement, UtilityPanelsAreAnnouncedAsUtilityWindows) {
    if (!GDK_IS_X11_DISPLAY(gdk_display_get_default())) GTEST_SKIP() << "window types are an X11 matter";
    using namespace WindowStyle;
    auto panel = makeWindow({100, 100, 300, 200}, Titled | Closable | Resizable | UtilityWindow);
    auto document = makeWindow({500, 100, 300, 200}, Titled | Closable | Resizable);
    ASSERT_NO_FATAL_FAILURE(showAndWait(*panel));
    ASSERT_NO_FATAL_FAILURE(showAndWait(*document));
    EXPECT_EQ(windowType(gtkWindowOf(*panel)), "_NET_WM_WINDOW_TYPE_UTILITY");
    EXPECT_EQ(windowType(gtkWindowOf(*document)), "_NET_WM_WINDOW_TYPE_NORMAL");
}

}  // namespace
}  // namespace qv::ui::test
