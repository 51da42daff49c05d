/*
 * Keeps a GTK menu button and its popover in step with a PopUpButton and sends the user's choice
 * back to it. Every refresh goes through contentChanged(), which builds a new face and a new item
 * list from the model, so the peer holds no copy of the items or the selection. The constructor
 * and a theme change use that same path. In the other direction, a click on an entry reaches
 * chose() with the model index stored on that entry.
 */
#include "gtk/ButtonFace.h"
#include "gtk/ControlPeers.h"
#include "gtk/Fonts.h"
#include "gtk/GtkViewPeer.h"
#include "qv/ui/PopUpButton.h"

namespace qv::ui::gtk {
namespace {

// A GtkMenuButton whose popover lists the items as buttons; choosing one runs the model's
// performActionForItemAtIndex(). A pull-down shows item 0 (its title item) on its face and
// lists the rest; a pop-up shows the selected item and lists all of them.
class PopUpButtonPeer final : public GtkViewPeer {
public:
    explicit PopUpButtonPeer(PopUpButton& button) : GtkViewPeer(button, gtk_menu_button_new()), myButton(button) {
        gtk_widget_add_css_class(widget(), "qv-control");
        myPopover = gtk_popover_new();
        gtk_menu_button_set_popover(GTK_MENU_BUTTON(widget()), myPopover);
        // Comes after the popover is made and attached, since fillMenu() puts its list into
        // myPopover.
        contentChanged();
    }

    // The item buttons call back into this peer: they go with it.
    ~PopUpButtonPeer() override { gtk_popover_set_child(GTK_POPOVER(myPopover), nullptr); }

    void contentChanged() override {
        GtkViewPeer::contentChanged();
        GtkMenuButton* menuButton = GTK_MENU_BUTTON(widget());
        gtk_menu_button_set_child(menuButton, newButtonFaceWidget(face(), widget()));
        gtk_menu_button_set_always_show_arrow(menuButton, myButton.arrowPosition() != PopUpArrowPosition::NoArrow);
        const BezelStyle style = myButton.bezelStyle();
        gtk_menu_button_set_has_frame(menuButton, myButton.isBordered() && style != BezelStyle::TexturedRounded &&
                                                      style != BezelStyle::TexturedSquare);
        gtk_widget_set_sensitive(widget(), myButton.isEnabled());
        fillMenu();
        showAccessibleName(face().title);
    }

private:
    // Only a template image depends on the theme's colours, so a face without one is left as it
    // is.
    void themeChanged() override {
        const auto image = face().image;
        if (image && image->isTemplate()) contentChanged();
    }

    // The shown item's own image wins over the button's. An index that is negative or past the
    // end, such as 0 for a pull-down without items, keeps the button's image.
    ButtonFace face() const {
        const auto& items = myButton.items();
        const long selected = myButton.pullsDown() ? 0 : myButton.indexOfSelectedItem();
        ButtonFace face{myButton.titleOfSelectedItem(), myButton.image(), myButton.imagePosition(), myButton.font()};
        if (selected >= 0 && static_cast<std::size_t>(selected) < items.size() && items[selected]->image())
            face.image = items[selected]->image();
        // An image with the position NoImage is placed to the left of the title.
        if (face.image && face.imagePosition == ImagePosition::NoImage) face.imagePosition = ImagePosition::ImageLeft;
        return face;
    }

    void fillMenu() {
        GtkWidget* list = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
        const auto& items = myButton.items();
        // With three items a pull-down lists indexes 1 and 2, a pop-up 0, 1 and 2. The entries
        // carry these model indexes, so chose() needs no offset.
        for (std::size_t index = myButton.pullsDown() ? 1 : 0; index < items.size(); ++index) {
            GtkWidget* entry = gtk_button_new();
            GtkWidget* label = gtk_label_new(items[index]->title().c_str());
            gtk_label_set_xalign(GTK_LABEL(label), 0);
            setLabelFont(GTK_LABEL(label), myButton.font());
            gtk_button_set_child(GTK_BUTTON(entry), label);
            gtk_widget_add_css_class(entry, "flat");
            gtk_widget_set_sensitive(entry, items[index]->isEnabled());
            // Index 0 is stored as a null pointer, which reads back as 0 just as missing data
            // would, so the first item needs no special case.
            g_object_set_data(G_OBJECT(entry), "qv-item-index", GSIZE_TO_POINTER(index));
            g_signal_connect(entry, "clicked", G_CALLBACK(+[](GtkButton* entry, gpointer self) {
                                 static_cast<PopUpButtonPeer*>(self)->chose(
                                     GPOINTER_TO_SIZE(g_object_get_data(G_OBJECT(entry), "qv-item-index")));
                             }),
                             this);
            gtk_box_append(GTK_BOX(list), entry);
        }
        gtk_popover_set_child(GTK_POPOVER(myPopover), list);
    }

    // The popover closes before the action runs, because myPopover may be gone afterwards.
    void chose(std::size_t index) {
        gtk_popover_popdown(GTK_POPOVER(myPopover));
        myButton.performActionForItemAtIndex(index);  // may end this peer: nothing after it
    }

    PopUpButton& myButton;
    GtkWidget* myPopover;  // owned by the menu button
};

}  // namespace

std::unique_ptr<ViewPeer> makePopUpButtonPeer(PopUpButton& button) { return std::make_unique<PopUpButtonPeer>(button); }

}  // namespace qv::ui::gtk
