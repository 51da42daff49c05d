#pragma once

// Window positions on X11, which GTK 4 leaves out: the position the model gives a window is
// requested of the X server (a window manager may place it elsewhere), and a move of the X window
// (by the user through the window manager, or by anyone else) is reported to the model. Elsewhere
// (Wayland) both do nothing: the compositor places windows.

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <utility>

#include "qv/ui/Geometry.h"

namespace qv::ui::gtk {

class X11Placement {
public:
    // window shows a toolkit window; moved(topLeft) gets the frame's new top-left corner in
    // screen coordinates (y up from the primary monitor's bottom edge). The X window tells where
    // it is, not how large its frame is: the model keeps the size and puts the origin below.
    X11Placement(GtkWindow* window, std::function<void(Point topLeft)> moved);
    ~X11Placement();
    X11Placement(const X11Placement&) = delete;
    X11Placement& operator=(const X11Placement&) = delete;

    // Asks for the window's top-left corner where a frame at frame puts it (now if the window has
    // its X window, else as soon as it has one).
    void requestFrame(Rect frame);

private:
    void apply();
    // A configure event of the X window: its position then (relative to its parent unless the
    // event came from a window manager, which gives root coordinates).
    void configured(int x, int y, bool fromWindowManager);

    GtkWindow* myWindow;
    std::function<void(Point)> myMoved;
    std::optional<Rect> myRequested;
    // Where the X window was asked to go (root coordinates, device pixels): until it is there,
    // configure events are the server catching up, not moves.
    std::optional<std::pair<int, int>> myPendingMove;
    int myEventsWhilePending = 0;
    gulong myEventHandler = 0;
};

}  // namespace qv::ui::gtk
