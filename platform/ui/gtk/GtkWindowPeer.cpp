#include "gtk/GtkWindowPeer.h"

#include <cmath>
#include <string>

#include "gtk/GtkViewPeer.h"
#include "gtk/KeyEvents.h"
#include "gtk/ViewWidget.h"
#include "gtk/X11WindowType.h"
#include "qv/ui/Accessibility.h"
#include "qv/ui/Toolbar.h"

namespace qv::ui::gtk {
namespace {

// GTK may allocate the old size a few times before a requested one arrives; after this many,
// what GTK gives is what the window gets (a screen too small, a window manager's limits).
constexpr int AllocationsBeforeGivingUp = 8;

int points(double value) { return static_cast<int>(std::lround(value)); }

Size roundedSize(Size size) { return {std::round(size.width), std::round(size.height)}; }

// The title bar buttons the style mask asks for, in GTK's decoration layout syntax.
std::string decorationLayout(unsigned styleMask) {
    std::string buttons;
    const auto add = [&buttons](const char* button) {
        if (!buttons.empty()) buttons += ",";
        buttons += button;
    };
    if (styleMask & WindowStyle::Miniaturizable) add("minimize");
    if (styleMask & WindowStyle::Resizable) add("maximize");
    if (styleMask & WindowStyle::Closable) add("close");
    return ":" + buttons;
}

GtkWidget* sunk(GtkWidget* widget) { return GTK_WIDGET(g_object_ref_sink(widget)); }

}  // namespace

GtkWindowPeer::GtkWindowPeer(Window& window) : myWindow(window) {
    myGtkWindow.reset(gtk_window_new());
    g_object_ref(myGtkWindow.get());  // GTK keeps toplevels in its own list; this reference is ours

    myHeaderBar.reset(sunk(gtk_header_bar_new()));
    gtk_widget_add_css_class(myHeaderBar.get(), "qv-titlebar");
    gtk_window_set_titlebar(gtkWindow(), myHeaderBar.get());
    // A window whose content spans its full size keeps client-side decorations without a title
    // bar of GTK's: its title bar lies over the content.
    myNoTitleBar.reset(sunk(gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0)));
    gtk_widget_set_visible(myNoTitleBar.get(), FALSE);

    myColumn = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    myToolbarRow.reset(sunk(gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8)));
    gtk_widget_add_css_class(myToolbarRow.get(), "qv-toolbar");
    gtk_widget_set_size_request(myToolbarRow.get(), -1, points(ToolbarHeight));
    gtk_widget_set_visible(myToolbarRow.get(), FALSE);
    myContentArea = newViewWidget();
    gtk_widget_set_hexpand(myContentArea, TRUE);
    gtk_widget_set_vexpand(myContentArea, TRUE);
    setViewWidgetAllocated(myContentArea, [this](Size size) { contentAllocated(size); });
    gtk_box_append(GTK_BOX(myColumn), myToolbarRow.get());
    gtk_box_append(GTK_BOX(myColumn), myContentArea);
    GtkWidget* overlay = gtk_overlay_new();
    gtk_overlay_set_child(GTK_OVERLAY(overlay), myColumn);
    myOverlaidChrome = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_widget_set_valign(myOverlaidChrome, GTK_ALIGN_START);
    gtk_widget_set_visible(myOverlaidChrome, FALSE);
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay), myOverlaidChrome);
    gtk_window_set_child(gtkWindow(), overlay);

    GtkEventController* keys = gtk_event_controller_key_new();
    // Capture phase: key equivalents come before the focused widget, as on the platform (a
    // focused button must not take Return from the default button).
    gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
    g_signal_connect(
        keys, "key-pressed",
        G_CALLBACK(+[](GtkEventControllerKey*, guint keyval, guint, GdkModifierType state, gpointer self) -> gboolean {
            return static_cast<GtkWindowPeer*>(self)->keyPressed(keyval, state) ? GDK_EVENT_STOP : GDK_EVENT_PROPAGATE;
        }),
        this);
    gtk_widget_add_controller(myGtkWindow.get(), keys);

    // The title bar's close button asks the model, which closes (hides) the window or not.
    g_signal_connect(myGtkWindow.get(), "close-request", G_CALLBACK(+[](GtkWindow*, gpointer self) -> gboolean {
                         static_cast<GtkWindowPeer*>(self)->myWindow.userDidRequestClose();
                         return TRUE;
                     }),
                     this);
    g_signal_connect(myGtkWindow.get(), "notify::is-active", G_CALLBACK(+[](GObject*, GParamSpec*, gpointer self) {
                         auto* peer = static_cast<GtkWindowPeer*>(self);
                         peer->myWindow.userDidFocus(gtk_window_is_active(peer->gtkWindow()));
                     }),
                     this);

    // GTK makes the X window at realization; its type must be set before the window is shown.
    g_signal_connect(myGtkWindow.get(), "realize", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                         auto* peer = static_cast<GtkWindowPeer*>(self);
                         setX11UtilityWindowType(peer->gtkWindow(),
                                                 peer->myWindow.styleMask() & WindowStyle::UtilityWindow);
                     }),
                     this);
    myPlacement = std::make_unique<X11Placement>(gtkWindow(), [this](Point topLeft) { moved(topLeft); });
    titleChanged();
    styleChanged();
    frameChanged();
}

GtkWindowPeer::~GtkWindowPeer() {
    myPlacement.reset();
    g_signal_handlers_disconnect_by_data(myGtkWindow.get(), this);
    setViewWidgetAllocated(myContentArea, nullptr);
    // The content view's and toolbar items' widgets belong to their peers: hand them back first.
    if (myContentWidget != nullptr && gtk_widget_get_parent(myContentWidget) == myContentArea)
        gtk_widget_unparent(myContentWidget);
    while (GtkWidget* child = gtk_widget_get_first_child(myToolbarRow.get()))
        gtk_box_remove(GTK_BOX(myToolbarRow.get()), child);
    gtk_window_destroy(gtkWindow());
}

GtkWindowPeer* GtkWindowPeer::of(const Window& window) { return dynamic_cast<GtkWindowPeer*>(window.peer()); }

void GtkWindowPeer::frameChanged() {
    setViewWidgetMinimumSize(myContentArea, roundedSize(myWindow.contentMinSize()));
    requestContentSize(roundedSize(myWindow.contentRect().size()));
    myPlacement->requestFrame(myWindow.frame());
}

void GtkWindowPeer::moved(Point topLeft) {
    // While GTK still resizes the window the X window may lag behind the model: no move yet.
    if (myRequestedContentSize) return;
    const Rect frame = myWindow.frame();
    const Point origin{topLeft.x, topLeft.y - frame.height};
    const Point current = frame.origin();
    if (std::abs(origin.x - current.x) < 0.5 && std::abs(origin.y - current.y) < 0.5) return;
    myWindow.userDidMove(origin);
}

void GtkWindowPeer::requestContentSize(Size size) {
    setViewWidgetNaturalSize(myContentArea, size);
    const Size current{static_cast<double>(gtk_widget_get_width(myContentArea)),
                       static_cast<double>(gtk_widget_get_height(myContentArea))};
    if (!gtk_widget_get_realized(myGtkWindow.get()) || current == size) {
        myRequestedContentSize.reset();
        return;
    }
    myRequestedContentSize = size;
    myAllocationsWhileWaiting = 0;
    // A resizable window keeps the size it has (its default size, which GTK keeps up to date);
    // the content grows by what it lacks. A fixed-size window follows its natural size by itself.
    int width = 0, height = 0;
    gtk_window_get_default_size(gtkWindow(), &width, &height);
    if (gtk_window_get_resizable(gtkWindow()) && width > 0 && height > 0) {
        gtk_window_set_default_size(gtkWindow(), width + points(size.width - current.width),
                                    height + points(size.height - current.height));
    }
}

void GtkWindowPeer::contentAllocated(Size size) {
    if (myRequestedContentSize) {
        if (size == *myRequestedContentSize || ++myAllocationsWhileWaiting > AllocationsBeforeGivingUp) {
            myRequestedContentSize.reset();
        }
        if (myRequestedContentSize) return;
    }
    if (size != roundedSize(myWindow.contentRect().size())) myWindow.userDidResizeContent(size);
    // The content view fills the content area whatever the model made of the size (it may hold
    // to a minimum), so the area shows the model's content view.
    if (const auto& contentView = myWindow.contentView(); contentView && myContentWidget != nullptr)
        setChildFrame(myContentWidget, contentView->frame());
}

void GtkWindowPeer::titleChanged() {
    gtk_window_set_title(gtkWindow(), myWindow.title().c_str());
    showAccessibleName();
}

void GtkWindowPeer::showAccessibleName() {
    // A window without a title (an alert) is named by what its content view is named.
    std::string name = myWindow.title();
    if (name.empty() && myWindow.contentView()) name = accessibilityLabel(*myWindow.contentView());
    if (name.empty())
        gtk_accessible_reset_property(GTK_ACCESSIBLE(gtkWindow()), GTK_ACCESSIBLE_PROPERTY_LABEL);
    else
        gtk_accessible_update_property(GTK_ACCESSIBLE(gtkWindow()), GTK_ACCESSIBLE_PROPERTY_LABEL, name.c_str(), -1);
}

void GtkWindowPeer::styleChanged() {
    const unsigned style = myWindow.styleMask();
    const bool titled = style & WindowStyle::Titled;
    gtk_window_set_decorated(gtkWindow(), titled);
    gtk_widget_set_visible(myHeaderBar.get(), titled);
    overlayChrome(titled && (style & WindowStyle::FullSizeContentView));
    gtk_window_set_resizable(gtkWindow(), (style & WindowStyle::Resizable) != 0);
    gtk_window_set_deletable(gtkWindow(), (style & WindowStyle::Closable) != 0);
    setX11UtilityWindowType(gtkWindow(), style & WindowStyle::UtilityWindow);
    gtk_header_bar_set_decoration_layout(GTK_HEADER_BAR(myHeaderBar.get()), decorationLayout(style).c_str());
    if (myWindow.titlebarAppearsTransparent())
        gtk_widget_add_css_class(myHeaderBar.get(), "qv-transparent");
    else
        gtk_widget_remove_css_class(myHeaderBar.get(), "qv-transparent");
}

void GtkWindowPeer::overlayChrome(bool overlaid) {
    if (overlaid == myChromeOverlaid) return;
    myChromeOverlaid = overlaid;
    GtkWidget* headerBar = myHeaderBar.get();
    GtkWidget* toolbarRow = myToolbarRow.get();
    if (overlaid) {
        gtk_window_set_titlebar(gtkWindow(), myNoTitleBar.get());
        gtk_box_remove(GTK_BOX(myColumn), toolbarRow);
        gtk_box_append(GTK_BOX(myOverlaidChrome), headerBar);
        gtk_box_append(GTK_BOX(myOverlaidChrome), toolbarRow);
    } else {
        gtk_box_remove(GTK_BOX(myOverlaidChrome), headerBar);
        gtk_box_remove(GTK_BOX(myOverlaidChrome), toolbarRow);
        gtk_window_set_titlebar(gtkWindow(), headerBar);
        gtk_box_prepend(GTK_BOX(myColumn), toolbarRow);
    }
    gtk_widget_set_visible(myOverlaidChrome, overlaid);
}

void GtkWindowPeer::contentViewChanged() {
    GtkWidget* widget = myWindow.contentView() ? widgetOfView(*myWindow.contentView()) : nullptr;
    if (myContentWidget != nullptr && myContentWidget != widget &&
        gtk_widget_get_parent(myContentWidget) == myContentArea)
        gtk_widget_unparent(myContentWidget);
    myContentWidget = widget;
    if (widget == nullptr) return;
    if (gtk_widget_get_parent(widget) != myContentArea) {
        if (gtk_widget_get_parent(widget) != nullptr) gtk_widget_unparent(widget);
        gtk_widget_set_parent(widget, myContentArea);
    }
    setChildFrame(widget, myWindow.contentView()->frame());
}

void GtkWindowPeer::toolbarChanged() {
    GtkWidget* row = myToolbarRow.get();
    while (GtkWidget* child = gtk_widget_get_first_child(row)) gtk_box_remove(GTK_BOX(row), child);
    const auto& toolbar = myWindow.toolbar();
    gtk_widget_set_visible(row, toolbar && toolbar->isVisible());
    if (toolbar) {
        for (const auto& item : toolbar->items()) {
            if (item->isFlexibleSpace() || !item->view()) {
                GtkWidget* space = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
                if (item->isFlexibleSpace())
                    gtk_widget_set_hexpand(space, TRUE);
                else
                    gtk_widget_set_size_request(space, 8, -1);
                gtk_box_append(GTK_BOX(row), space);
                continue;
            }
            GtkWidget* widget = widgetOfView(*item->view());
            if (widget == nullptr) continue;
            if (gtk_widget_get_parent(widget) != nullptr) gtk_widget_unparent(widget);
            // An item is as large as its view, and keeps that size however the row is squeezed.
            const Size size = roundedSize(item->view()->frame().size());
            if (isViewWidget(widget))
                setViewWidgetMinimumSize(widget, size);
            else
                gtk_widget_set_size_request(widget, points(size.width), points(size.height));
            gtk_widget_set_valign(widget, GTK_ALIGN_CENTER);
            gtk_widget_set_hexpand(widget, FALSE);
            gtk_box_append(GTK_BOX(row), widget);
        }
    }
    // The content rectangle gave up (or took back) the toolbar's height.
    frameChanged();
}

void GtkWindowPeer::orderFront(bool makeKey) {
    showAccessibleName();
    if (makeKey)
        gtk_window_present(gtkWindow());
    else
        gtk_widget_set_visible(myGtkWindow.get(), TRUE);
}

void GtkWindowPeer::orderOut() { gtk_widget_set_visible(myGtkWindow.get(), FALSE); }

void GtkWindowPeer::close() { gtk_widget_set_visible(myGtkWindow.get(), FALSE); }

bool GtkWindowPeer::keyPressed(guint keyval, GdkModifierType state) {
    const auto equivalent = keyEquivalentForKey(keyval, state);
    if (!equivalent) return false;
    // Typing into a text field is typing, unless a command modifier makes it a shortcut.
    GtkWidget* focus = gtk_window_get_focus(gtkWindow());
    const bool command = state & (GDK_CONTROL_MASK | GDK_ALT_MASK | GDK_SUPER_MASK | GDK_META_MASK);
    if (focus != nullptr && GTK_IS_EDITABLE(focus) && !command) return false;
    return myWindow.performKeyEquivalent(equivalent->key, equivalent->modifiers);
}

}  // namespace qv::ui::gtk
