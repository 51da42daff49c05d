#include <cmath>

#include "gtk/ControlPeers.h"
#include "gtk/Fonts.h"
#include "gtk/GtkViewPeer.h"
#include "qv/ui/TextField.h"
#include "qv/ui/TextMetrics.h"

namespace qv::ui::gtk {
namespace {

// A GtkLabel: the text wraps to the field's text area (titleRectForBounds, kept by margins) at
// words, then characters, as the text metrics measure it, and is drawn from the top left. A field
// less than two lines high is a one-line label: its text does not wrap but is cut at the frame.
class TextFieldPeer final : public GtkViewPeer {
public:
    explicit TextFieldPeer(TextField& field) : GtkViewPeer(field, gtk_label_new(nullptr)), myField(field) {
        GtkLabel* label = GTK_LABEL(widget());
        gtk_label_set_wrap_mode(label, PANGO_WRAP_WORD_CHAR);
        gtk_label_set_xalign(label, 0);
        gtk_label_set_yalign(label, 0);
        contentChanged();
    }

    void frameChanged() override {
        GtkViewPeer::frameChanged();
        setTextArea();
    }

    void contentChanged() override {
        GtkViewPeer::contentChanged();
        GtkLabel* label = GTK_LABEL(widget());
        gtk_label_set_text(label, myField.stringValue().c_str());
        gtk_label_set_selectable(label, myField.isSelectable());
        setLabelFont(label, myField.font(), myField.textColor());
        gtk_widget_set_sensitive(widget(), myField.isEnabled());
        setTextArea();
    }

private:
    void setTextArea() {
        const Rect bounds = myField.bounds();
        const Rect text = myField.titleRectForBounds(bounds);
        const auto inset = [](double value) { return static_cast<int>(std::lround(std::max(0.0, value))); };
        GtkWidget* label = widget();
        gtk_widget_set_margin_start(label, inset(text.minX() - bounds.minX()));
        gtk_widget_set_margin_end(label, inset(bounds.maxX() - text.maxX()));
        // y grows upwards in the model: the top margin is above the text area's top edge.
        gtk_widget_set_margin_top(label, inset(bounds.maxY() - text.maxY()));
        gtk_widget_set_margin_bottom(label, inset(text.minY() - bounds.minY()));
        const double lineHeight = sizeOfLine("X", myField.font()).height;
        const LineBreakMode mode = myField.lineBreakMode();
        gtk_label_set_wrap(GTK_LABEL(label), mode == LineBreakMode::WordWrapping && text.height >= 2 * lineHeight);
        gtk_label_set_ellipsize(GTK_LABEL(label),
                                mode == LineBreakMode::TruncatingTail ? PANGO_ELLIPSIZE_END : PANGO_ELLIPSIZE_NONE);
    }

    TextField& myField;
};

}  // namespace

std::unique_ptr<ViewPeer> makeTextFieldPeer(TextField& field) { return std::make_unique<TextFieldPeer>(field); }

}  // namespace qv::ui::gtk
