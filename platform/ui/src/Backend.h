#pragma once

// The seam between the toolkit's model and what shows it. One Backend per process, chosen when
// the application is first used; it makes a peer for each window (when the window is made) and
// for each view (when the view enters a window's view tree; a subtree's peers are made children
// first, so a new peer finds its subviews' peers, then the superview's peer hears
// subviewsChanged()). The model tells a peer what changed; the peer reads the model's state.
// A peer lives as long as its model object and never outlives it. The backend is made before
// the application: its constructor must not call Application::shared(). Main thread only.

#include <memory>
#include <optional>
#include <string_view>

#include "qv/ui/Application.h"
#include "qv/ui/Image.h"
#include "qv/ui/Screen.h"

namespace qv::ui {

class StandardAlert;
class View;
class Window;

class ViewPeer {
public:
    virtual ~ViewPeer() = default;
    // The view's frame changed (model coordinates: y up in the superview).
    virtual void frameChanged() = 0;
    // Something the view shows changed: title, text, image, font, enabled state, key
    // equivalent, hidden flag, background, menu items...
    virtual void contentChanged() = 0;
    // Subviews were added, removed or reordered: the peer matches its children to
    // view.subviews() (each of which has a peer by now).
    virtual void subviewsChanged() = 0;
    // The view and its subviews drawn at the view's bounds' size.
    virtual Image snapshot() = 0;
    // The native widget shown (a GtkWidget* for the GTK backend); null by default.
    virtual void* nativeWidget() const { return nullptr; }
};

class WindowPeer {
public:
    virtual ~WindowPeer() = default;
    // Frame or minimum size changed (screen coordinates, y up).
    virtual void frameChanged() = 0;
    virtual void titleChanged() = 0;
    // Style mask or transparent title bar changed.
    virtual void styleChanged() = 0;
    virtual void contentViewChanged() = 0;
    // A toolbar was attached, removed, or its items reloaded (their views have peers).
    virtual void toolbarChanged() = 0;
    virtual void orderFront(bool makeKey) = 0;
    virtual void orderOut() = 0;
    // The window closed: hide it for good (the model may keep it and order it front again).
    virtual void close() = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    // "gtk" or "headless".
    virtual const char* name() const = 0;
    // Switches on view.kind(); never null.
    virtual std::unique_ptr<ViewPeer> makeViewPeer(View& view) = 0;
    virtual std::unique_ptr<WindowPeer> makeWindowPeer(Window& window) = 0;
    virtual std::optional<Screen> mainScreen() = 0;
    // Runs the alert modally on a nested main loop; returns 1000 + the pressed button's index.
    virtual long runStandardAlert(const StandardAlert& alert) = 0;
    // Around a modal run of window (the window is already key and in front when the nested
    // loop starts): make it modal to the others, and undo that.
    virtual void beginModal(Window& window) = 0;
    virtual void endModal(Window& window) = 0;
    // Called once the nested loop of a modal run is running (the headless driver acts here).
    virtual void modalRunStarted(Window&) {}
    // The application's effective appearance changed (the GTK backend follows it in its theme).
    virtual void appearanceChanged(Appearance) {}
};

// The process's backend (made on first call, as Application::shared() describes).
Backend& currentBackend();

// The backends. makeGtkBackend() lives in gtk/ and answers null when GTK cannot start (no
// display); it is declared weak so the library links while gtk/ is being written.
std::unique_ptr<Backend> makeHeadlessBackend();
[[gnu::weak]] std::unique_ptr<Backend> makeGtkBackend();

}  // namespace qv::ui
