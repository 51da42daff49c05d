#pragma once

// Text sizing inside the kit: wrappedContentSize measures in a container of the screen's
// height; a field that scrolls through its text needs the height of the whole text.

#include <qv/ui/Geometry.h>
#include <qv/ui/TextField.h>

namespace qv::kit::alert {

// wrappedContentSize without the screen's limit: every line of the text counts.
qv::ui::Size wholeContentSize(const qv::ui::TextField& field);

}  // namespace qv::kit::alert
