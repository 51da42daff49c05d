#pragma once

// The GTK peer of a window: a GtkWindow with a header bar as the title bar of a titled window,
// the toolbar as a row of its items' views, and below them the content area, which GTK gives
// exactly the model's content size. A size GTK gives the content that the model did not ask
// for (the user resized the window) goes to the model, whose layout runs before the children
// are placed. Key presses go to the model's key equivalents before the focused widget sees them.
// On X11 the window is asked to stand where the model's frame says, and moves go to the model.

#include <gtk/gtk.h>

#include <memory>
#include <optional>

#include "Backend.h"
#include "gtk/X11Placement.h"
#include "qv/glib/GPointer.h"
#include "qv/ui/Window.h"

namespace qv::ui::gtk {

class GtkWindowPeer final : public WindowPeer {
public:
    explicit GtkWindowPeer(Window& window);
    ~GtkWindowPeer() override;

    void frameChanged() override;
    void titleChanged() override;
    void styleChanged() override;
    void contentViewChanged() override;
    void toolbarChanged() override;
    void orderFront(bool makeKey) override;
    void orderOut() override;
    void close() override;

    GtkWindow* gtkWindow() const { return GTK_WINDOW(myGtkWindow.get()); }
    // The widget that holds the content view, sized as the content rectangle.
    GtkWidget* contentArea() const { return myContentArea; }

    // The peer of a window of the GTK backend; null for any other.
    static GtkWindowPeer* of(const Window& window);

private:
    // The window's accessible label: its title, else its content view's accessibility label.
    void showAccessibleName();
    void contentAllocated(Size size);
    bool keyPressed(guint keyval, GdkModifierType state);
    void requestContentSize(Size size);
    // The X window's top-left corner moved (screen coordinates, y up).
    void moved(Point topLeft);
    void overlayChrome(bool overlaid);

    Window& myWindow;
    glib::GObjectPtr<GtkWidget> myGtkWindow;
    // The title bar and toolbar row move between the window's title bar slot and column and an
    // overlay above the content (a full-size content view): ours, wherever they are.
    glib::GObjectPtr<GtkWidget> myHeaderBar;
    glib::GObjectPtr<GtkWidget> myToolbarRow;
    glib::GObjectPtr<GtkWidget> myNoTitleBar;  // stands in the title bar slot meanwhile
    GtkWidget* myColumn;                       // owned by the window
    GtkWidget* myOverlaidChrome;               // owned by the window
    bool myChromeOverlaid = false;
    GtkWidget* myContentArea;              // owned by the window
    GtkWidget* myContentWidget = nullptr;  // owned by the content view's peer
    // A content size asked of GTK and not yet given: allocations of another size until then are
    // GTK catching up, not the user resizing.
    std::optional<Size> myRequestedContentSize;
    int myAllocationsWhileWaiting = 0;
    std::unique_ptr<X11Placement> myPlacement;
};

}  // namespace qv::ui::gtk
