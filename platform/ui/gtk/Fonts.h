#pragma once

// Text in GTK widgets set as the toolkit measures it: the same Pango font description (absolute
// size in points) and the same font options (metric hinting off), so a label wraps where the
// model's text metrics say it does.

#include <gtk/gtk.h>

#include <optional>

#include "qv/ui/Font.h"
#include "qv/ui/Geometry.h"

namespace qv::ui::gtk {

// A label showing text in font, in color when one is given (else the theme's).
void setLabelFont(GtkLabel* label, const Font& font, std::optional<Color> color = std::nullopt);

// The text widget inside an entry.
void setTextFont(GtkText* text, const Font& font);

}  // namespace qv::ui::gtk
