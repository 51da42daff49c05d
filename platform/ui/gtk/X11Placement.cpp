#include "gtk/X11Placement.h"

#include <cmath>

#ifdef GDK_WINDOWING_X11
#include <X11/Xlib.h>
#include <gdk/x11/gdkx.h>
#endif

namespace qv::ui::gtk {
namespace {

#ifdef GDK_WINDOWING_X11
// The primary monitor's rectangle in X root coordinates (device pixels).
bool primaryArea(GdkDisplay* display, GdkRectangle& area, int& scale) {
    GdkMonitor* monitor = gdk_x11_display_get_primary_monitor(GDK_X11_DISPLAY(display));
    if (monitor == nullptr) return false;
    gdk_monitor_get_geometry(monitor, &area);
    scale = gdk_monitor_get_scale_factor(monitor);
    return true;
}

::Window xWindowOf(GtkWindow* window) {
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
    return surface != nullptr && GDK_IS_X11_SURFACE(surface) ? gdk_x11_surface_get_xid(surface) : 0;
}

// Where the X window is on the root window, whoever its parent is (a window manager's frame).
std::optional<std::pair<int, int>> rootPosition(Display* display, ::Window window) {
    int x = 0, y = 0;
    ::Window child;
    if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child)) return std::nullopt;
    return std::pair{x, y};
}
#endif

// Configure events GTK's own resizes may send before the moved window's arrives.
constexpr int EventsBeforeGivingUp = 8;

}  // namespace

X11Placement::X11Placement(GtkWindow* window, std::function<void(Point)> moved)
    : myWindow(window), myMoved(std::move(moved)) {
#ifdef GDK_WINDOWING_X11
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
    if (!GDK_IS_X11_DISPLAY(display)) return;
    // Once there is an X window, and again when it is shown, with its client-side shadow known.
    g_signal_connect_swapped(window, "realize", G_CALLBACK(+[](X11Placement* self) { self->apply(); }), this);
    g_signal_connect_swapped(window, "map", G_CALLBACK(+[](X11Placement* self) { self->apply(); }), this);
    myEventHandler = g_signal_connect_swapped(
        display, "xevent", G_CALLBACK(+[](X11Placement* self, XEvent* event) -> gboolean {
            if (event->type == ConfigureNotify && event->xconfigure.window == xWindowOf(self->myWindow))
                self->configured(event->xconfigure.x, event->xconfigure.y, event->xconfigure.send_event);
            return FALSE;  // GDK handles the event as ever
        }),
        this);
#endif
}

X11Placement::~X11Placement() {
    g_signal_handlers_disconnect_by_data(myWindow, this);
    if (myEventHandler != 0) g_signal_handler_disconnect(gtk_widget_get_display(GTK_WIDGET(myWindow)), myEventHandler);
}

void X11Placement::requestFrame(Rect frame) {
    myRequested = frame;
    apply();
}

void X11Placement::apply() {
#ifdef GDK_WINDOWING_X11
    const ::Window xWindow = xWindowOf(myWindow);
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(myWindow));
    GdkRectangle area;
    int scale = 1;
    if (!myRequested || xWindow == 0 || !primaryArea(display, area, scale)) return;
    // The frame's top edge, counted down from the primary monitor's top; the window widget sits
    // inside its X window past the client-side shadow.
    double shadowX = 0, shadowY = 0;
    gtk_native_get_surface_transform(GTK_NATIVE(myWindow), &shadowX, &shadowY);
    const double left = area.x + myRequested->x - shadowX;
    const double top = area.y + (area.height - myRequested->maxY()) - shadowY;
    Display* xDisplay = gdk_x11_display_get_xdisplay(GDK_X11_DISPLAY(display));
    const std::pair wanted{static_cast<int>(std::lround(left * scale)), static_cast<int>(std::lround(top * scale))};
    // Already there: the server would send nothing to confirm it.
    if (rootPosition(xDisplay, xWindow) == wanted) return;
    myPendingMove = wanted;
    myEventsWhilePending = 0;
    XMoveWindow(xDisplay, xWindow, wanted.first, wanted.second);
#endif
}

void X11Placement::configured([[maybe_unused]] int x, [[maybe_unused]] int y, [[maybe_unused]] bool fromWindowManager) {
#ifdef GDK_WINDOWING_X11
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(myWindow));
    Display* xDisplay = gdk_x11_display_get_xdisplay(GDK_X11_DISPLAY(display));
    GdkRectangle area;
    int scale = 1;
    if (!primaryArea(display, area, scale)) return;
    // Where the X window was when the event was sent (events may be handled late, after more
    // moves): a window manager's own events, and the server's for a window right on the root,
    // say it; for a window in a manager's frame the server's are relative to the frame.
    std::optional<std::pair<int, int>> position;
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    const ::Window window = xWindowOf(myWindow);
    if (fromWindowManager) {
        position = std::pair{x, y};
    } else if (XQueryTree(xDisplay, window, &root, &parent, &children, &count)) {
        if (children != nullptr) XFree(children);
        position = parent == root ? std::optional(std::pair{x, y}) : rootPosition(xDisplay, window);
    }
    if (!position) return;
    if (myPendingMove) {
        if (*position == *myPendingMove || ++myEventsWhilePending > EventsBeforeGivingUp) myPendingMove.reset();
        return;
    }
    const auto [rootX, rootY] = *position;
    double shadowX = 0, shadowY = 0;
    gtk_native_get_surface_transform(GTK_NATIVE(myWindow), &shadowX, &shadowY);
    const double left = rootX / static_cast<double>(scale) + shadowX - area.x;
    const double top = rootY / static_cast<double>(scale) + shadowY - area.y;
    // Only the corner: the widget's height is not the frame's while GTK has not allocated the
    // window yet (it reads 0 when the window is first mapped), and the size is the model's anyway.
    myMoved({left, area.height - top});
#endif
}

}  // namespace qv::ui::gtk
