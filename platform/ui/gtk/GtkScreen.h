#pragma once

// The main screen as GDK sees it: the primary monitor's geometry, its work area (X11; elsewhere
// the whole monitor) and its scale, turned into the toolkit's y-up screen coordinates with the
// origin at the primary monitor's bottom-left corner.

#include <optional>

#include "qv/ui/Screen.h"

namespace qv::ui::gtk {

std::optional<Screen> gtkMainScreen();

}  // namespace qv::ui::gtk
