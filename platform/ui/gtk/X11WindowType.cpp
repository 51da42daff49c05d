/*
 * Writes the _NET_WM_WINDOW_TYPE property on the X window behind a GTK window; a build without
 * GDK's X11 support compiles the function with an empty body.
 */
#include "gtk/X11WindowType.h"

#ifdef GDK_WINDOWING_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/x11/gdkx.h>
#endif

namespace qv::ui::gtk {

void setX11UtilityWindowType([[maybe_unused]] GtkWindow* window, [[maybe_unused]] bool utility) {
#ifdef GDK_WINDOWING_X11
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
    if (surface == nullptr || !GDK_IS_X11_SURFACE(surface)) return;
    Display* display = gdk_x11_display_get_xdisplay(GDK_X11_DISPLAY(gdk_surface_get_display(surface)));
    Atom type = XInternAtom(display, utility ? "_NET_WM_WINDOW_TYPE_UTILITY" : "_NET_WM_WINDOW_TYPE_NORMAL", False);
    // Xlib reads format 32 data as an array of C longs, and Atom is an unsigned long, so the
    // address of one Atom passes as one element.
    XChangeProperty(display, gdk_x11_surface_get_xid(surface), XInternAtom(display, "_NET_WM_WINDOW_TYPE", False),
                    XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&type), 1);
#endif
}

}  // namespace qv::ui::gtk
