#pragma once

// Pins a view to the four edges of its superview with layout constraints, so that it follows
// the superview's size. The one place these constraints are made: the libraries' expandToFit
// and the embedding of an engine's view call it. Main thread only.

#include "qv/ui/Export.h"
#include "qv/ui/Geometry.h"

namespace qv::ui {

class View;

// Adds view.leading = superview.leading - left, trailing - right, top - top, bottom - bottom
// (all "equal", multiplier 1) to the superview, in that order. A view without a superview is
// left alone. The view's own autoresizing constraints are the caller's business, and nothing
// already there is removed: pinning twice adds four more.
QV_UI_EXPORT void pinToSuperview(View& view, const EdgeInsets& insets = {});

}  // namespace qv::ui
