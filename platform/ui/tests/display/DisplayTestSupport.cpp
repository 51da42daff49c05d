#include "DisplayTestSupport.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <gdk/wayland/gdkwayland.h>
#include <gdk/x11/gdkx.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "qv/ui/Application.h"

namespace qv::ui::test {
namespace {

// XTEST's calls, loaded at run time: the tests need the extension's library, not its headers.
using FakeKeyEvent = int (*)(Display*, unsigned int keycode, Bool isPress, unsigned long delay);
using FakeButtonEvent = int (*)(Display*, unsigned int button, Bool isPress, unsigned long delay);
using FakeMotionEvent = int (*)(Display*, int screen, int x, int y, unsigned long delay);
using QueryExtension = Bool (*)(Display*, int*, int*, int*, int*);

// Filled in by XInput's constructor and possibly left partly null when that fails, so XInput's
// methods check myUnavailableReason before they use it.
struct XTest {
    Display* display = nullptr;
    FakeKeyEvent fakeKey = nullptr;
    FakeButtonEvent fakeButton = nullptr;
    FakeMotionEvent fakeMotion = nullptr;
};

XTest& xtest() {
    static XTest calls;
    return calls;
}

// The Wayland path: the test seat that PrivateDisplay.cpp loads into the headless weston, one
// request a line, each answered once the compositor has handled it (as XSync waits for X).
struct TestSeat {
    int socket = -1;

    bool request(const std::string& line) {
        const std::string sent = line + "\n";
        if (socket < 0 || write(socket, sent.data(), sent.size()) != static_cast<ssize_t>(sent.size())) return false;
        char answer[3];
        std::size_t got = 0;
        while (got < sizeof answer) {
            const ssize_t n = read(socket, answer + got, sizeof answer - got);
            if (n <= 0) return false;
            got += static_cast<std::size_t>(n);
        }
        return answer[0] == 'o' && answer[1] == 'k';
    }
};

TestSeat& testSeat() {
    static TestSeat seat;
    return seat;
}

std::string connectTestSeat() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (runtime == nullptr || std::snprintf(address.sun_path, sizeof address.sun_path, "%s/qv-test-input", runtime) >=
                                  static_cast<int>(sizeof address.sun_path))
        return "no runtime directory for the compositor's test seat";
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0) close(fd);
        return "the Wayland compositor has no test seat (the display tests' weston module was not built: "
               "libweston-10-dev)";
    }
    testSeat().socket = fd;
    return {};
}

// Where the centre of widget lies in the surface of its native (window or popup), in the
// surface's own coordinates: client-side shadows included, in points.
bool centreInSurface(GtkWidget* widget, double& x, double& y) {
    GtkNative* native = gtk_widget_get_native(widget);
    const graphene_point_t centre =
        GRAPHENE_POINT_INIT(gtk_widget_get_width(widget) / 2.0f, gtk_widget_get_height(widget) / 2.0f);
    graphene_point_t inNative;
    if (!gtk_widget_compute_point(widget, GTK_WIDGET(native), &centre, &inNative)) return false;
    double surfaceX, surfaceY;  // where the native widget sits in its surface
    gtk_native_get_surface_transform(native, &surfaceX, &surfaceY);
    x = inNative.x + surfaceX;
    y = inNative.y + surfaceY;
    return true;
}

}  // namespace

// The condition is tested before the clock, so one that already holds succeeds even with a timeout
// of 0, and one met during the last turn still counts.
bool waitUntil(const std::function<bool()>& condition, int timeoutMilliseconds) {
    // Milliseconds to the clock's microseconds, widened first so that the product cannot overflow
    // an int.
    const gint64 end = g_get_monotonic_time() + gint64{timeoutMilliseconds} * 1000;
    while (!condition()) {
        if (g_get_monotonic_time() > end) return false;
        // A blocking turn could sleep past the deadline when no event comes. This one returns at
        // once, and the 1 ms pause keeps an idle wait from spinning.
        if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
    }
    return true;
}

// Uses up the whole time even when nothing is pending, which is what lets a test show that
// something did not happen.
void settle(int milliseconds) {
    const gint64 end = g_get_monotonic_time() + gint64{milliseconds} * 1000;
    while (g_get_monotonic_time() < end) {
        if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
    }
}

// The cast is unchecked, so the view must belong to the GTK backend.
GtkWidget* widgetOf(const View& view) { return static_cast<GtkWidget*>(view.nativeWidget()); }

// Goes up from the content view's widget to its root. Gives null without a content view or widget,
// or while the widget is in no window.
GtkWindow* gtkWindowOf(const Window& window) {
    GtkWidget* content = window.contentView() ? widgetOf(*window.contentView()) : nullptr;
    return content != nullptr ? GTK_WINDOW(gtk_widget_get_root(content)) : nullptr;
}

GtkWidget* contentAreaOf(const Window& window) {
    GtkWidget* content = window.contentView() ? widgetOf(*window.contentView()) : nullptr;
    return content != nullptr ? gtk_widget_get_parent(content) : nullptr;
}

Size allocatedSize(GtkWidget* widget) {
    return {static_cast<double>(gtk_widget_get_width(widget)), static_cast<double>(gtk_widget_get_height(widget))};
}

Rect placedFrame(GtkWidget* widget, GtkWidget* ancestor) {
    graphene_rect_t bounds;
    // Fails when the two widgets share no ancestor; the result is then an empty Rect.
    if (!gtk_widget_compute_bounds(widget, ancestor, &bounds)) return {};
    // GTK measures y down from the top, the toolkit up from the bottom. In an ancestor 600 high, a
    // widget 50 high at y 100 gets 600 - 100 - 50 = 450.
    const double height = gtk_widget_get_height(ancestor);
    return {bounds.origin.x, height - bounds.origin.y - bounds.size.height, bounds.size.width, bounds.size.height};
}

XInput& XInput::shared() {
    static XInput input;
    return input;
}

XInput::XInput() {
    GdkDisplay* display = gdk_display_get_default();
    if (display != nullptr && GDK_IS_WAYLAND_DISPLAY(display)) {
        myWayland = true;
        myUnavailableReason = connectTestSeat();
        return;
    }
    if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) {
        myUnavailableReason = "the display is neither X11 nor Wayland";
        return;
    }
    auto& calls = xtest();
    calls.display = gdk_x11_display_get_xdisplay(GDK_X11_DISPLAY(display));
    void* library = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);  // kept for the process
    if (library == nullptr) {
        myUnavailableReason = std::string("libXtst.so.6 cannot be loaded: ") + dlerror();
        return;
    }
    auto query = reinterpret_cast<QueryExtension>(dlsym(library, "XTestQueryExtension"));
    calls.fakeKey = reinterpret_cast<FakeKeyEvent>(dlsym(library, "XTestFakeKeyEvent"));
    calls.fakeButton = reinterpret_cast<FakeButtonEvent>(dlsym(library, "XTestFakeButtonEvent"));
    calls.fakeMotion = reinterpret_cast<FakeMotionEvent>(dlsym(library, "XTestFakeMotionEvent"));
    if (query == nullptr || calls.fakeKey == nullptr || calls.fakeButton == nullptr || calls.fakeMotion == nullptr) {
        myUnavailableReason = "libXtst.so.6 lacks the XTEST calls";
        return;
    }
    int event, error, major, minor;
    if (!query(calls.display, &event, &error, &major, &minor)) myUnavailableReason = "the X server has no XTEST";
}

bool XInput::pressKey(unsigned long keysym) {
    if (!myUnavailableReason.empty()) return false;
    if (myWayland) {
        // The key of the keysym's first level, as XKeysymToKeycode finds it; XKB key codes are the
        // kernel's plus 8.
        GdkKeymapKey* keys = nullptr;
        int count = 0;
        if (!gdk_display_map_keyval(gdk_display_get_default(), static_cast<guint>(keysym), &keys, &count)) return false;
        guint keycode = keys[0].keycode;
        for (int i = 0; i < count; ++i) {
            if (keys[i].level == 0 && keys[i].group == 0) {
                keycode = keys[i].keycode;
                break;
            }
        }
        g_free(keys);
        const std::string code = std::to_string(keycode - 8);
        // A window just shown may get the focus from the compositor a moment later (GTK may
        // still call a window active that was hidden and shown again): the press waits for it,
        // with the main loop running, since the window may first have to draw.
        if (!waitUntil([&] { return testSeat().request("key 1 " + code); })) return false;
        return testSeat().request("key 0 " + code);
    }
    auto& calls = xtest();
    const KeyCode key = XKeysymToKeycode(calls.display, keysym);
    if (key == 0) return false;
    calls.fakeKey(calls.display, key, True, CurrentTime);
    calls.fakeKey(calls.display, key, False, CurrentTime);
    XSync(calls.display, False);
    return true;
}

bool XInput::pointAt(GtkWidget* widget) {
    if (!myUnavailableReason.empty() || widget == nullptr || !gtk_widget_get_mapped(widget)) return false;
    if (myWayland) {
        // The compositor alone knows where the window is: the seat is told the point in the
        // window's surface and the window's title to find it by (else the focused window).
        double x, y;
        if (!centreInSurface(widget, x, y)) return false;
        // A popup's point is told in its toplevel's surface, where the compositor finds it.
        GdkSurface* surface = gtk_native_get_surface(gtk_widget_get_native(widget));
        while (surface != nullptr && GDK_IS_POPUP(surface)) {
            x += gdk_popup_get_position_x(GDK_POPUP(surface));
            y += gdk_popup_get_position_y(GDK_POPUP(surface));
            surface = gdk_popup_get_parent(GDK_POPUP(surface));
        }
        GtkRoot* root = gtk_widget_get_root(widget);
        const char* title = GTK_IS_WINDOW(root) ? gtk_window_get_title(GTK_WINDOW(root)) : nullptr;
        // The pointer arrives as a user's does, with a motion inside the window after it entered
        // (GTK takes a press that comes with the entry for no click), and the press waits until
        // GTK has the pointer over the widget (an insensitive one never shows it: a short wait).
        const std::string window = title != nullptr ? title : "";
        const auto over = [widget] { return (gtk_widget_get_state_flags(widget) & GTK_STATE_FLAG_PRELIGHT) != 0; };
        char point[64];
        std::snprintf(point, sizeof point, "move %.2f %.2f ", x + 1, y);
        if (!testSeat().request(point + window)) return false;
        waitUntil(over, 200);
        std::snprintf(point, sizeof point, "move %.2f %.2f ", x, y);
        if (!testSeat().request(point + window)) return false;
        waitUntil(over, gtk_widget_is_sensitive(widget) ? 2000 : 200);
        return true;
    }
    auto& calls = xtest();
    double x, y;
    if (!centreInSurface(widget, x, y)) return false;
    GdkSurface* surface = gtk_native_get_surface(gtk_widget_get_native(widget));
    const int scale = gdk_surface_get_scale_factor(surface);  // X counts device pixels
    int rootX, rootY;
    ::Window child;
    XTranslateCoordinates(calls.display, gdk_x11_surface_get_xid(surface), DefaultRootWindow(calls.display),
                          static_cast<int>(std::lround(x * scale)), static_cast<int>(std::lround(y * scale)), &rootX,
                          &rootY, &child);
    calls.fakeMotion(calls.display, -1, rootX, rootY, CurrentTime);
    XSync(calls.display, False);
    return true;
}

bool XInput::activate(GtkWindow* window) {
    if (!myUnavailableReason.empty() || window == nullptr) return false;
    if (!myWayland) {
        gtk_window_present(window);
        return true;
    }
    const char* title = gtk_window_get_title(window);
    if (title == nullptr || title[0] == '\0') return false;
    gdk_display_sync(gtk_widget_get_display(GTK_WIDGET(window)));  // the compositor knows the title
    return testSeat().request(std::string("activate ") + title);
}

bool XInput::pressButton() {
    if (!myUnavailableReason.empty()) return false;
    if (myWayland) return testSeat().request("button 1");
    xtest().fakeButton(xtest().display, 1, True, CurrentTime);
    XSync(xtest().display, False);
    return true;
}

bool XInput::releaseButton() {
    if (!myUnavailableReason.empty()) return false;
    if (myWayland) return testSeat().request("button 0");
    xtest().fakeButton(xtest().display, 1, False, CurrentTime);
    XSync(xtest().display, False);
    return true;
}

// A failed ASSERT leaves only this function, so a derived SetUp has to check HasFatalFailure
// before going on.
void GtkDisplayTest::SetUp() {
    ASSERT_TRUE(Application::useGtkBackend()) << "GTK cannot start: these tests need a display (run under Xvfb)";
    ASSERT_STREQ(Application::shared().backendName(), "gtk");
}

void GtkDisplayTest::TearDown() {
    for (const auto& weak : myWindows) {
        if (auto window = weak.lock()) {
            // Set before closing, so that a window the test chose to keep is let go as well.
            window->setReleasedWhenClosed(true);
            window->close();
        }
    }
    myWindows.clear();
    // Gives GTK time to handle the closing before the next test starts.
    settle(20);
}

std::shared_ptr<Window> GtkDisplayTest::makeWindow(Rect contentRect, unsigned styleMask) {
    auto window = Window::make(contentRect, styleMask);
    // Held weakly, so the fixture does not prolong a window's life; TearDown skips those already
    // gone.
    myWindows.push_back(window);
    return window;
}

void GtkDisplayTest::showAndWait(Window& window) {
    window.makeKeyAndOrderFront();
    GtkWindow* gtkWindow = gtkWindowOf(window);
    ASSERT_NE(gtkWindow, nullptr);
    // Windows that cannot become key (utility panels) come up without the focus.
    const bool takesFocus = window.canBecomeKeyWindow();
    const bool shown = waitUntil([&] {
        return gtk_widget_get_mapped(GTK_WIDGET(gtkWindow)) && (!takesFocus || gtk_window_is_active(gtkWindow)) &&
               allocatedSize(contentAreaOf(window)) == window.contentRect().size();
    });
    ASSERT_TRUE(shown) << "the window did not come up " << (takesFocus ? "with the focus and " : "")
                       << "with the model's content size: mapped " << gtk_widget_get_mapped(GTK_WIDGET(gtkWindow))
                       << ", active " << gtk_window_is_active(gtkWindow) << ", content "
                       << ::testing::PrintToString(allocatedSize(contentAreaOf(window))) << " for "
                       << ::testing::PrintToString(window.contentRect().size());
}

XInput& GtkDisplayTest::input() {
    auto& input = XInput::shared();
    // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void.
    // Without XTEST the test goes on, and the input calls return false.
    EXPECT_EQ(input.unavailableReason(), "");
    return input;
}

}  // namespace qv::ui::test
