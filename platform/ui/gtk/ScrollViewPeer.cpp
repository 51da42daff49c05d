#include <cmath>

#include "gtk/ControlPeers.h"
#include "gtk/GtkViewPeer.h"
#include "qv/ui/ScrollView.h"

namespace qv::ui::gtk {
namespace {

int points(double value) { return static_cast<int>(std::lround(std::max(0.0, value))); }

// A GtkScrolledWindow (vertical scrolling only, its scroller shown while the document is taller)
// around a GtkFixed that holds the document view's widget at its top left, as large as the
// document's frame: GTK does the scrolling.
class ScrollViewPeer final : public GtkViewPeer {
public:
    explicit ScrollViewPeer(ScrollView& view)
        : GtkViewPeer(view, gtk_scrolled_window_new()), myScrollView(view), myDocumentHolder(gtk_fixed_new()) {
        GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(widget());
        gtk_scrolled_window_set_policy(scrolled, GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
        gtk_scrolled_window_set_propagate_natural_height(scrolled, FALSE);
        gtk_scrolled_window_set_child(scrolled, myDocumentHolder);
        subviewsChanged();
    }

    void subviewsChanged() override {
        const auto& document = myScrollView.documentView();
        GtkWidget* wanted = document ? widgetOfView(*document) : nullptr;
        for (GtkWidget* child = gtk_widget_get_first_child(myDocumentHolder); child != nullptr;) {
            GtkWidget* next = gtk_widget_get_next_sibling(child);
            if (child != wanted) gtk_fixed_remove(GTK_FIXED(myDocumentHolder), child);
            child = next;
        }
        if (wanted == nullptr) return;
        if (gtk_widget_get_parent(wanted) != myDocumentHolder) {
            if (gtk_widget_get_parent(wanted) != nullptr) gtk_widget_unparent(wanted);
            gtk_fixed_put(GTK_FIXED(myDocumentHolder), wanted, 0, 0);
        }
        const Size size = document->frame().size();
        gtk_widget_set_size_request(wanted, points(size.width), points(size.height));
    }

    void frameChanged() override {
        GtkViewPeer::frameChanged();
        subviewsChanged();
    }

private:
    ScrollView& myScrollView;
    GtkWidget* myDocumentHolder;  // owned by the scrolled window
};

}  // namespace

std::unique_ptr<ViewPeer> makeScrollViewPeer(ScrollView& view) { return std::make_unique<ScrollViewPeer>(view); }

}  // namespace qv::ui::gtk
