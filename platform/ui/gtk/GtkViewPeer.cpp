#include "gtk/GtkViewPeer.h"

#include <unordered_set>

#include "ModelRenderer.h"
#include "gtk/ControlPeers.h"
#include "gtk/Textures.h"
#include "gtk/ViewWidget.h"
#include "qv/foundation/ProcessLog.h"
#include "qv/ui/Accessibility.h"
#include "qv/ui/Button.h"
#include "qv/ui/ImageView.h"
#include "qv/ui/PopUpButton.h"
#include "qv/ui/ScrollView.h"
#include "qv/ui/SearchField.h"
#include "qv/ui/TextField.h"

namespace qv::ui::gtk {
namespace {

// A custom view's factory hands over a new widget; one that came with no widget shows an empty
// view rather than nothing at all.
GtkWidget* customWidget(View& view) {
    auto* widget = static_cast<GtkWidget*>(view.nativeWidgetFactory()());
    if (widget == nullptr || !GTK_IS_WIDGET(widget)) {
        foundation::log("A custom view's widget factory returned no GTK widget; the view shows nothing");
        return newViewWidget();
    }
    return widget;
}

}  // namespace

GtkViewPeer::GtkViewPeer(View& view, GtkWidget* widget) : myView(view), myWidget(widget) {
    // Floating (new) widgets become ours; a widget handed over with a full reference stays as is.
    if (g_object_is_floating(widget)) g_object_ref_sink(widget);
    // A view draws inside its frame only, as the platform's do: a label's text that does not fit
    // is cut at the frame instead of drawing over its neighbours.
    gtk_widget_set_overflow(widget, GTK_OVERFLOW_HIDDEN);
    g_signal_connect_swapped(widget, "map", G_CALLBACK(+[](GtkViewPeer* peer) { peer->themeChanged(); }), this);
    myThemeHandler = g_signal_connect_swapped(gtk_settings_get_default(), "notify::gtk-application-prefer-dark-theme",
                                              G_CALLBACK(+[](GtkViewPeer* peer) { peer->themeChanged(); }), this);
    if (isViewWidget(widget)) setViewWidgetNaturalSize(widget, view.frame().size());
    setChildFrame(widget, view.frame());
    gtk_widget_set_visible(widget, !view.isHidden());
}

GtkViewPeer::~GtkViewPeer() {
    g_signal_handler_disconnect(gtk_settings_get_default(), myThemeHandler);
    g_signal_handlers_disconnect_by_data(myWidget.get(), this);
    if (gtk_widget_get_parent(myWidget.get()) != nullptr) gtk_widget_unparent(myWidget.get());
}

void GtkViewPeer::frameChanged() {
    const Rect frame = myView.frame();
    if (isViewWidget(myWidget.get())) setViewWidgetNaturalSize(myWidget.get(), frame.size());
    setChildFrame(myWidget.get(), frame);
}

void GtkViewPeer::contentChanged() {
    gtk_widget_set_visible(myWidget.get(), !myView.isHidden());
    if (isViewWidget(myWidget.get())) setViewWidgetBackground(myWidget.get(), myView.backgroundColor());
    showAccessibleName({});
}

void GtkViewPeer::showAccessibleName(const std::string& ownText) {
    std::string name = accessibilityLabel(myView);
    if (name.empty()) name = ownText;
    GtkAccessible* accessible = GTK_ACCESSIBLE(myWidget.get());
    if (!name.empty()) {
        gtk_accessible_update_property(accessible, GTK_ACCESSIBLE_PROPERTY_LABEL, name.c_str(), -1);
        myNamed = true;
    } else if (myNamed) {
        gtk_accessible_reset_property(accessible, GTK_ACCESSIBLE_PROPERTY_LABEL);
        myNamed = false;
    }
}

void GtkViewPeer::subviewsChanged() {
    GtkWidget* parent = myWidget.get();
    if (!isViewWidget(parent)) {
        if (!myView.subviews().empty()) foundation::log("Subviews of a control or custom view are not shown");
        return;
    }
    // Children in the order of the subviews: later ones are drawn over earlier ones.
    std::unordered_set<GtkWidget*> wanted;
    GtkWidget* previous = nullptr;
    for (const auto& subview : myView.subviews()) {
        GtkWidget* child = widgetOfView(*subview);
        if (child == nullptr) continue;
        wanted.insert(child);
        if (gtk_widget_get_parent(child) != parent) {
            if (gtk_widget_get_parent(child) != nullptr) gtk_widget_unparent(child);
            gtk_widget_insert_after(child, parent, previous);
        } else if (gtk_widget_get_prev_sibling(child) != previous) {
            gtk_widget_insert_after(child, parent, previous);
        }
        setChildFrame(child, subview->frame());
        previous = child;
    }
    for (GtkWidget* child = gtk_widget_get_first_child(parent); child != nullptr;) {
        GtkWidget* next = gtk_widget_get_next_sibling(child);
        if (!wanted.contains(child)) gtk_widget_unparent(child);
        child = next;
    }
}

Image GtkViewPeer::snapshot() {
    if (auto texture = renderWidget(myWidget.get(), myView.backingScaleFactor()))
        return imageFromTexture(texture.get(), myView.bounds().size());
    // Not on screen yet: GTK has nothing to render, the model's own drawing stands in.
    return renderView(myView);
}

GtkWidget* widgetOfView(const View& view) {
    return view.peer() != nullptr ? static_cast<GtkWidget*>(view.peer()->nativeWidget()) : nullptr;
}

std::unique_ptr<ViewPeer> makeGtkViewPeer(View& view) {
    switch (view.kind()) {
        case ViewKind::Button:
            return makeButtonPeer(static_cast<Button&>(view));
        case ViewKind::TextField:
            return makeTextFieldPeer(static_cast<TextField&>(view));
        case ViewKind::ImageView:
            return makeImageViewPeer(static_cast<ImageView&>(view));
        case ViewKind::PopUpButton:
            return makePopUpButtonPeer(static_cast<PopUpButton&>(view));
        case ViewKind::SearchField:
            return makeSearchFieldPeer(static_cast<SearchField&>(view));
        case ViewKind::ScrollView:
            return makeScrollViewPeer(static_cast<ScrollView&>(view));
        case ViewKind::Custom:
            return std::make_unique<GtkViewPeer>(view, customWidget(view));
        case ViewKind::Plain:
            break;
    }
    // The subviews' peers exist already (a subtree's peers are made children first).
    auto peer = std::make_unique<GtkViewPeer>(view, newViewWidget());
    peer->contentChanged();
    peer->subviewsChanged();
    return peer;
}

}  // namespace qv::ui::gtk
