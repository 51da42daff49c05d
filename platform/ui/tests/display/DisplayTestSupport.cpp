/*
 * Runs the GTK main loop by hand, finds the widgets behind model objects, and sends real key and
 * pointer events through XTEST. GtkDisplayTest selects the GTK backend in SetUp, which has to come
 * before the first XInput::shared(), because its constructor looks up the display once and keeps
 * the outcome for the process. Input calls return when the X server has the events; a test must
 * then turn the main loop with settle or waitUntil before it looks at the effect.
 */
#include "DisplayTestSupport.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <gdk/x11/gdkx.h>

#include <cmath>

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
    if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) {
        myUnavailableReason = "the display is not an X11 display";
        return;
    }
    auto& calls = xtest();
    // GDK's own connection, borrowed and not to be closed here.
    calls.display = gdk_x11_display_get_xdisplay(GDK_X11_DISPLAY(display));
    void* library = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);  // kept for the process
    if (library == nullptr) {
        myUnavailableReason = std::string("libXtst.so.6 cannot be loaded: ") + dlerror();
        return;
    }
    // dlsym gives null for a missing symbol, so one test after the four lookups covers them all.
    auto query = reinterpret_cast<QueryExtension>(dlsym(library, "XTestQueryExtension"));
    calls.fakeKey = reinterpret_cast<FakeKeyEvent>(dlsym(library, "XTestFakeKeyEvent"));
    calls.fakeButton = reinterpret_cast<FakeButtonEvent>(dlsym(library, "XTestFakeButtonEvent"));
    calls.fakeMotion = reinterpret_cast<FakeMotionEvent>(dlsym(library, "XTestFakeMotionEvent"));
    if (query == nullptr || calls.fakeKey == nullptr || calls.fakeButton == nullptr || calls.fakeMotion == nullptr) {
        myUnavailableReason = "libXtst.so.6 lacks the XTEST calls";
        return;
    }
    // The query needs places for these numbers, but just its result is used.
    int event, error, major, minor;
    if (!query(calls.display, &event, &error, &major, &minor)) myUnavailableReason = "the X server has no XTEST";
}

bool XInput::pressKey(unsigned long keysym) {
    if (!myUnavailableReason.empty()) return false;
    auto& calls = xtest();
    // XTEST takes keycodes, not keysyms. The result is 0 when no key of the current layout
    // produces the keysym.
    const KeyCode key = XKeysymToKeycode(calls.display, keysym);
    if (key == 0) return false;
    calls.fakeKey(calls.display, key, True, CurrentTime);
    calls.fakeKey(calls.display, key, False, CurrentTime);
    // Waits until the server has processed the requests. False leaves events already queued in
    // place for GDK to read.
    XSync(calls.display, False);
    return true;
}

// Takes the widget's centre through four spaces: widget, native widget, surface, then the X root
// window. An unmapped widget has no place on screen, hence the early refusal.
bool XInput::pointAt(GtkWidget* widget) {
    if (!myUnavailableReason.empty() || widget == nullptr || !gtk_widget_get_mapped(widget)) return false;
    auto& calls = xtest();
    GtkNative* native = gtk_widget_get_native(widget);
    const graphene_point_t centre =
        GRAPHENE_POINT_INIT(gtk_widget_get_width(widget) / 2.0f, gtk_widget_get_height(widget) / 2.0f);
    graphene_point_t inNative;
    if (!gtk_widget_compute_point(widget, GTK_WIDGET(native), &centre, &inNative)) return false;
    double surfaceX, surfaceY;  // where the native widget sits in its surface (client-side shadows)
    gtk_native_get_surface_transform(native, &surfaceX, &surfaceY);
    GdkSurface* surface = gtk_native_get_surface(native);
    const int scale = gdk_surface_get_scale_factor(surface);  // X counts device pixels
    int rootX, rootY;
    ::Window child;
    // The server does this last step, so the window's real position counts wherever it was put.
    // With scale 2, a centre at 100 and a shadow of 14 give (100 + 14) * 2 = 228 inside the
    // surface.
    XTranslateCoordinates(calls.display, gdk_x11_surface_get_xid(surface), DefaultRootWindow(calls.display),
                          static_cast<int>(std::lround((inNative.x + surfaceX) * scale)),
                          static_cast<int>(std::lround((inNative.y + surfaceY) * scale)), &rootX, &rootY, &child);
    // Screen -1 means the one the pointer is on.
    calls.fakeMotion(calls.display, -1, rootX, rootY, CurrentTime);
    XSync(calls.display, False);
    return true;
}

// The press goes to whatever is under the pointer, so pointAt comes first. The button stays down
// until releaseButton.
bool XInput::pressButton() {
    if (!myUnavailableReason.empty()) return false;
    xtest().fakeButton(xtest().display, 1, True, CurrentTime);
    XSync(xtest().display, False);
    return true;
}

bool XInput::releaseButton() {
    if (!myUnavailableReason.empty()) return false;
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
    // Mapping, focus and final size can arrive on different turns of the loop, so all have to hold
    // at the same moment. Callers wrap this in ASSERT_NO_FATAL_FAILURE, as the ASSERTs here do not
    // end the test itself.
    const bool shown = waitUntil([&] {
        return gtk_widget_get_mapped(GTK_WIDGET(gtkWindow)) && (!takesFocus || gtk_window_is_active(gtkWindow)) &&
               allocatedSize(contentAreaOf(window)) == window.contentRect().size();
    });
    ASSERT_TRUE(shown) << "the window did not come up " << (takesFocus ? "with the focus and " : "")
                       << "with the model's content size";
}

XInput& GtkDisplayTest::input() {
    auto& input = XInput::shared();
    // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void.
    // Without XTEST the test goes on, and the input calls return false.
    EXPECT_EQ(input.unavailableReason(), "");
    return input;
}

}  // namespace qv::ui::test
