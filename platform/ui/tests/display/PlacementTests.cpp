// Windows on X11 (Xvfb without a window manager, so requests are honoured): a window stands
// where its model frame says, follows the model's moves, and a move of its X window reaches the
// model and the frame it autosaves; utility panels are announced as utility windows.

#include <gtest/gtest.h>

#include <string>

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
