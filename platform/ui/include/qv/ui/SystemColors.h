#pragma once

// The system colours pages and controls derive theirs from, in device RGB: the desktop's accent
// colour (from the foundation's desktop settings, by the desktop's published palette), the
// toolkit theme's default accent, the selection colour and the shadow colour.

#include <optional>
#include <string_view>

#include "qv/ui/Export.h"
#include "qv/ui/Geometry.h"

namespace qv::ui {

// The RGB of a desktop accent colour name ("blue", "teal", "green", "yellow", "orange", "red",
// "pink", "purple", "slate"); none for another name.
QV_UI_EXPORT std::optional<Color> accentColorNamed(std::string_view name);
// The desktop's accent colour; none where the desktop has none (or one we do not know).
QV_UI_EXPORT std::optional<Color> systemAccentColor();
// The theme's own accent, which controls use when the desktop sets none.
QV_UI_EXPORT std::optional<Color> defaultControlTintColor();
// The background of selected rows and controls: the desktop's accent, else the theme's.
QV_UI_EXPORT Color alternateSelectedControlColor();
QV_UI_EXPORT Color shadowColor();

}  // namespace qv::ui
