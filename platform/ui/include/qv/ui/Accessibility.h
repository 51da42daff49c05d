#pragma once

// What assistive technologies (screen readers, keyboard drivers) are told about a view beyond
// what it shows: the name read for it where its own text does not say what it is, as for a
// button that shows only an image, a search field whose label sits elsewhere, or a group of
// controls. The GTK backend gives the name to the view's widget (its accessible label); the
// headless backend keeps it only. Main thread only.

#include <string>

#include "qv/ui/Export.h"

namespace qv::ui {

class View;

// Empty gives the view back the name its own text makes (a button's title, a pop-up's face).
QV_UI_EXPORT void setAccessibilityLabel(View& view, std::string label);
// The name set for view, empty when none was.
QV_UI_EXPORT std::string accessibilityLabel(const View& view);

}  // namespace qv::ui
