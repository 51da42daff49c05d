#pragma once

// Text measurement, by Pango, the same in every backend: one shared Pango context on a cairo
// font map with metric hinting off and cached font descriptions, so sizes are fractional
// points and cheap to ask for. Text is UTF-8 (invalid bytes are measured as replacement
// characters). Main thread, or any one thread at a time (calls are serialised).

#include <limits>
#include <string_view>

#include "qv/ui/Export.h"
#include "qv/ui/Font.h"
#include "qv/ui/Geometry.h"

namespace qv::ui {

// The logical width and height of text laid out as one line (no wrapping; a line feed starts
// a new line, whose height adds).
QV_UI_EXPORT Size sizeOfLine(std::string_view text, const Font& font);

// The height text needs when wrapped (at word boundaries, long words broken) to width: the sum
// over the laid-out lines of each line's height rounded to the nearest whole number. Only
// lines that fit entirely into a container of containerHeight (unrounded bottom edge at most
// containerHeight) count, as in a text container of that height. A final line feed ends the
// last line and starts no new one ("Done\n" is one line, "\n\n" two). An empty text gives 0.
QV_UI_EXPORT double wrappedTextHeight(std::string_view text, const Font& font, double width,
                                      double containerHeight = std::numeric_limits<double>::infinity());

}  // namespace qv::ui
