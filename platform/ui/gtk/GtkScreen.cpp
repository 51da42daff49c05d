/*
 * Describes the main monitor as the toolkit's screen, or gives nothing when there is no display or
 * monitor. X11 can name the primary monitor and its work area; elsewhere the first monitor is used
 * and its whole area counts as visible.
 */
#include "gtk/GtkScreen.h"

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/x11/gdkx.h>
#endif

#include "qv/glib/GPointer.h"

namespace qv::ui::gtk {
namespace {

glib::GObjectPtr<GdkMonitor> primaryMonitor(GdkDisplay* display) {
#ifdef GDK_WINDOWING_X11
    if (GDK_IS_X11_DISPLAY(display)) {
        // This pointer is borrowed, hence the added reference; the list item further down already
        // comes with one of its own.
        if (GdkMonitor* primary = gdk_x11_display_get_primary_monitor(GDK_X11_DISPLAY(display)))
            return glib::GObjectPtr<GdkMonitor>(GDK_MONITOR(g_object_ref(primary)));
    }
#endif
    // Elsewhere GDK lists monitors without naming a primary one; the first stands in for it.
    GListModel* monitors = gdk_display_get_monitors(display);
    if (g_list_model_get_n_items(monitors) == 0) return nullptr;
    return glib::GObjectPtr<GdkMonitor>(GDK_MONITOR(g_list_model_get_item(monitors, 0)));
}

}  // namespace

std::optional<Screen> gtkMainScreen() {
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr) return std::nullopt;
    const auto monitor = primaryMonitor(display);
    if (!monitor) return std::nullopt;
    GdkRectangle geometry;
    gdk_monitor_get_geometry(monitor.get(), &geometry);
    // Starts as the whole monitor, which remains the answer where no work area can be asked for.
    GdkRectangle workArea = geometry;
#ifdef GDK_WINDOWING_X11
    if (GDK_IS_X11_MONITOR(monitor.get())) gdk_x11_monitor_get_workarea(monitor.get(), &workArea);
#endif
    // GDK counts y downwards from the top; the toolkit upwards from the monitor's bottom edge.
    const Rect frame{0, 0, static_cast<double>(geometry.width), static_cast<double>(geometry.height)};
    // For a monitor 1080 high at y 0 with a work area from 32 to 1032, the visible part starts
    // 1080 - 1032 = 48 above the bottom.
    const Rect visible{static_cast<double>(workArea.x - geometry.x),
                       static_cast<double>((geometry.y + geometry.height) - (workArea.y + workArea.height)),
                       static_cast<double>(workArea.width), static_cast<double>(workArea.height)};
    return Screen(frame, visible, gdk_monitor_get_scale_factor(monitor.get()));
}

}  // namespace qv::ui::gtk
