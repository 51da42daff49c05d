#pragma once

// Pins a view to the four edges of its superview with layout constraints, so that it follows
// the superview's size (the window toolkit's pinToSuperview makes them). The view's own
// autoresizing constraints are the caller's business.

#include <QVKit/QVKitExport.h>

#include <qv/ui/Geometry.h>
#include <qv/ui/View.h>

namespace qv::kit {

// Adds view.leading = superview.leading - left, trailing - right, top - top, bottom - bottom
// (all "equal", multiplier 1) to the superview, in that order. A view without a superview is
// left alone.
QVKIT_EXPORT void expandToFit(qv::ui::View& view, const qv::ui::EdgeInsets& insets);
// The same with all four insets 0: the view fills its superview exactly.
QVKIT_EXPORT void expandToFit(qv::ui::View& view);

}  // namespace qv::kit
