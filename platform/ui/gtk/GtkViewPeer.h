#pragma once

// The GTK peer of a view: it owns the view's widget, places it at the view's frame inside the
// superview's widget, keeps its children in the order of the subviews, and shows the hidden flag
// and background. Controls derive from it and show their own content. Main thread only.

#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "Backend.h"
#include "qv/glib/GPointer.h"
#include "qv/ui/View.h"

namespace qv::ui::gtk {

class GtkViewPeer : public ViewPeer {
public:
    // Takes widget over (a floating reference is sunk).
    GtkViewPeer(View& view, GtkWidget* widget);
    ~GtkViewPeer() override;

    void frameChanged() override;
    void contentChanged() override;
    void subviewsChanged() override;
    Image snapshot() override;
    void* nativeWidget() const override { return myWidget.get(); }

    GtkWidget* widget() const { return myWidget.get(); }

protected:
    View& view() const { return myView; }
    // Peers that draw with the theme's colours (template images) redraw from here: when the
    // widget is shown (it has the style of its window then) and when the theme turns light or dark.
    virtual void themeChanged() {}
    // The name assistive technologies read for the widget: the view's accessibility label, else
    // ownText (a button's title...). Peers call it last in contentChanged(); with neither, a
    // name the widget makes itself (a label's text) stays.
    void showAccessibleName(const std::string& ownText);

private:
    View& myView;
    glib::GObjectPtr<GtkWidget> myWidget;
    gulong myThemeHandler = 0;
    bool myNamed = false;  // showAccessibleName() set the widget's label
};

// The widget of a view that has a GTK peer; null otherwise.
GtkWidget* widgetOfView(const View& view);

// The peer for view.kind().
std::unique_ptr<ViewPeer> makeGtkViewPeer(View& view);

}  // namespace qv::ui::gtk
