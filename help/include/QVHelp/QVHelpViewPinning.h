#pragma once

// The help viewer's view pinning, so that the help library need not link the kit: a view pinned
// to the four edges of its superview by the window toolkit's pinToSuperview, as the kit's is.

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
