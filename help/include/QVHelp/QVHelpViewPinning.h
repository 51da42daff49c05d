#pragma once

// The help viewer's own copy of view pinning (the same source as the kit's, compiled in here so
// the help library does not link the kit): a view pinned to the four edges of its superview.

#include <QVHelp/QVHelpExport.h>

#include <qv/ui/Geometry.h>
#include <qv/ui/View.h>

namespace qv::help {

// Adds view.leading = superview.leading - left, trailing - right, top - top, bottom - bottom
// (all "equal", multiplier 1) to the superview, in that order. A view without a superview is
// left alone.
QVHELP_EXPORT void expandToFit(qv::ui::View& view, const qv::ui::EdgeInsets& insets);
// The same with all four insets 0: the view fills its superview exactly.
QVHELP_EXPORT void expandToFit(qv::ui::View& view);

}  // namespace qv::help
