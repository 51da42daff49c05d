/*
 * Keeps a GTK search entry and a SearchField in step in both directions. contentChanged() writes
 * the model's text, placeholder, font and enabled state to the entry, while edited() and
 * committed() carry the user's text to the model. Both directions compare the texts first, so a
 * value that is already there is not sent again.
 */
#include "gtk/ControlPeers.h"
#include "gtk/Fonts.h"
#include "gtk/GtkViewPeer.h"
#include "qv/ui/SearchField.h"

namespace qv::ui::gtk {
namespace {

// A GtkSearchEntry. Every edit reaches the model as the text now reads (the model decides
// whether that runs the action); Enter commits the whole text.
class SearchFieldPeer final : public GtkViewPeer {
public:
    explicit SearchFieldPeer(SearchField& field) : GtkViewPeer(field, gtk_search_entry_new()), myField(field) {
        gtk_widget_add_css_class(widget(), "qv-control");
        g_signal_connect(
            widget(), "changed",
            G_CALLBACK(+[](GtkEditable*, gpointer self) { static_cast<SearchFieldPeer*>(self)->edited(); }), this);
        g_signal_connect(widget(), "activate", G_CALLBACK(+[](GtkSearchEntry*, gpointer self) {
                             static_cast<SearchFieldPeer*>(self)->committed();
                         }),
                         this);
        contentChanged();
    }

    void contentChanged() override {
        GtkViewPeer::contentChanged();
        GtkEditable* editable = GTK_EDITABLE(widget());
        // Setting the text moves the cursor, so text that already matches, as after the user's own
        // typing, is left alone.
        if (myField.stringValue() != gtk_editable_get_text(editable)) {
            // gtk_editable_set_text() emits "changed" before it returns; the flag keeps edited()
            // from reporting the model's own text as typing.
            myUpdating = true;
            gtk_editable_set_text(editable, myField.stringValue().c_str());
            myUpdating = false;
        }
        const auto& placeholder = myField.placeholderString();
        g_object_set(widget(), "placeholder-text", placeholder ? placeholder->c_str() : nullptr, nullptr);
        // The entry's text is drawn by an inner GtkText, so the font is set there.
        if (GtkEditable* delegate = gtk_editable_get_delegate(editable); GTK_IS_TEXT(delegate))
            setTextFont(GTK_TEXT(delegate), myField.font());
        gtk_widget_set_sensitive(widget(), myField.isEnabled());
        showAccessibleName(placeholder.value_or(std::string()));
    }

private:
    std::string text() const { return gtk_editable_get_text(GTK_EDITABLE(widget())); }

    void edited() {
        if (myUpdating || text() == myField.stringValue()) return;
        myField.userDidChangeText(text());  // may end this peer: nothing after it
    }

    void committed() {
        // This reference keeps the field alive through both calls, as the first may end this peer.
        // If the entry reads "abc" and the model "ab", the change is reported before the commit.
        auto field = std::static_pointer_cast<SearchField>(myField.shared_from_this());
        if (text() != field->stringValue()) field->userDidChangeText(text());
        field->userDidCommit();
    }

    SearchField& myField;
    bool myUpdating = false;
};

}  // namespace

std::unique_ptr<ViewPeer> makeSearchFieldPeer(SearchField& field) { return std::make_unique<SearchFieldPeer>(field); }

}  // namespace qv::ui::gtk
