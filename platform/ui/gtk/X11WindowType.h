#pragma once

// The window type the X11 window manager sees, which GTK 4 no longer lets one choose: a utility
// window (a panel with the UtilityWindow style) is announced as one, so a window manager gives it
// the small title bar and keeps it above its application, as the platform does. Elsewhere
// (Wayland) nothing happens.

#include <gtk/gtk.h>

namespace qv::ui::gtk {

// Takes effect for a window whose X window exists (call again on "realize"); window managers
// read it when the window is first shown.
void setX11UtilityWindowType(GtkWindow* window, bool utility);

}  // namespace qv::ui::gtk
