#pragma once

// What the GTK backend's tests share: a fixture that runs the toolkit on its GTK backend and
// closes the windows a test made, the widgets behind model objects, waiting on the main loop,
// and real input (key presses and clicks that GTK receives exactly as a user's): on X11 through
// the X server's XTEST extension (libXtst.so.6), on Wayland through the test seat that each test
// process's headless weston loads (WestonTestSeat.c). See PrivateDisplay.cpp for the servers.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qv/ui/Geometry.h"
#include "tests/support/HeadlessEnvironment.h"  // the geometry printers
#include "qv/ui/View.h"
#include "qv/ui/Window.h"

namespace qv::ui::test {

// Runs the main context until condition holds or the time is up; whether it held.
bool waitUntil(const std::function<bool()>& condition, int timeoutMilliseconds = 3000);
// Lets pending events and idle work run for a while.
void settle(int milliseconds = 100);

GtkWidget* widgetOf(const View& view);
// The GtkWindow showing window, and the widget that holds its content view.
GtkWindow* gtkWindowOf(const Window& window);
GtkWidget* contentAreaOf(const Window& window);
Size allocatedSize(GtkWidget* widget);
// Where GTK put widget inside ancestor, in the toolkit's y-up coordinates of ancestor.
Rect placedFrame(GtkWidget* widget, GtkWidget* ancestor);

// Real input on the test's display server. (Named for where it began: on Wayland it drives the
// compositor's test seat instead of XTEST.)
class XInput {
public:
    static XInput& shared();
    // Empty when usable, else why not.
    const std::string& unavailableReason() const { return myUnavailableReason; }

    // Presses and releases the key of a keyval (GDK_KEY_Return, GDK_KEY_Escape, GDK_KEY_d...: X
    // keysyms). Returns once the server has the events: GTK handles them on the next turns of the
    // main loop, so this may be called from inside a modal run.
    bool pressKey(unsigned long keysym);
    // Moves the pointer to the centre of widget, then presses and/or releases the first button.
    bool pointAt(GtkWidget* widget);
    bool pressButton();
    bool releaseButton();
    bool click(GtkWidget* widget) { return pointAt(widget) && pressButton() && releaseButton(); }
    // Gives window the focus as the user does by clicking it. With no window manager on the X
    // server GTK asks for the focus itself; on Wayland only the compositor gives it, so the seat
    // activates the window (found by its title, which must be set and unique).
    bool activate(GtkWindow* window);

private:
    XInput();
    std::string myUnavailableReason;
    bool myWayland = false;  // the compositor's test seat rather than XTEST
};

class GtkDisplayTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A window closed at the end of the test.
    std::shared_ptr<Window> makeWindow(Rect contentRect, unsigned styleMask);
    // Orders window front as the key window and waits until GTK shows it with the model's
    // content size, and with the focus when the window can become key.
    void showAndWait(Window& window);
    XInput& input();

private:
    std::vector<std::weak_ptr<Window>> myWindows;
};

}  // namespace qv::ui::test
