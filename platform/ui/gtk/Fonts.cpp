/*
 * Builds one Pango attribute list from a model font and optional colour, which replaces the
 * widget's earlier list, then applies the font options used for measuring.
 */
#include "gtk/Fonts.h"

#include <cmath>
#include <memory>

#include "PangoText.h"
#include "qv/cairo/CairoPointer.h"

namespace qv::ui::gtk {
namespace {

using AttrList = qv::cairo::CairoUniquePtr<PangoAttrList>;

AttrList attributesFor(const Font& font, std::optional<Color> color) {
    AttrList list(pango_attr_list_new());
    // The list takes ownership of each inserted attribute, whose default range is the whole text.
    pango_attr_list_insert(list.get(), pango_attr_font_desc_new(fontDescription(font)));
    if (color) {
        // Maps 0..1 to Pango's 16 bits: 0.5 gives 32767.5, rounded to 32768; values outside that
        // range would wrap in the cast.
        const auto channel = [](double value) { return static_cast<guint16>(std::lround(value * 65535)); };
        pango_attr_list_insert(
            list.get(), pango_attr_foreground_new(channel(color->red), channel(color->green), channel(color->blue)));
        if (color->alpha < 1)
            pango_attr_list_insert(list.get(), pango_attr_foreground_alpha_new(channel(color->alpha)));
    }
    return list;
}

}  // namespace

void setLabelFont(GtkLabel* label, const Font& font, std::optional<Color> color) {
    // The label keeps its own reference, so the temporary list can go when this statement ends.
    gtk_label_set_attributes(label, attributesFor(font, color).get());
    gtk_widget_set_font_options(GTK_WIDGET(label), measuringFontOptions());
}

void setTextFont(GtkText* text, const Font& font) {
    // With no colour attribute, the text keeps following the theme's colour.
    gtk_text_set_attributes(text, attributesFor(font, std::nullopt).get());
    gtk_widget_set_font_options(GTK_WIDGET(text), measuringFontOptions());
}

}  // namespace qv::ui::gtk
