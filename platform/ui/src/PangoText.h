#pragma once

// The one Pango set-up of the toolkit: a context on a cairo font map with metric hinting off
// and unrounded glyph positions, and a cache of font descriptions (absolute size = points).
// Text metrics measure with it; the backends draw with the same descriptions. Main thread, or
// one thread at a time.

#include <pango/pangocairo.h>

#include "qv/ui/Font.h"

namespace qv::ui {

// Shared, owned by the toolkit: never unref the results.
PangoContext* measuringContext();
const PangoFontDescription* fontDescription(const Font& font);
// A layout width in Pango units for width points: negative widths count as 0, and one too wide
// for Pango to hold (or not a number) gives -1, which wraps nowhere.
int pangoWidth(double width);
// Cairo font options with metric hinting off, for drawing that must match the measurement.
const cairo_font_options_t* measuringFontOptions();

}  // namespace qv::ui
