#pragma once

// The constraint layout of one view's subviews: the equalities held by the view and by its
// subviews, over the frames of the subviews that do not translate their autoresizing mask, solved
// exactly by Gaussian elimination. Attributes are measured as the platform's layout measures them:
// x rightwards from the view's left edge, vertical attributes downwards from its top edge.

#include <memory>
#include <string>
#include <vector>

#include "qv/ui/Geometry.h"

namespace qv::ui {

class View;

struct LayoutSolution {
    // The new frame (y up, in the view's bounds) of each solved subview.
    std::vector<std::pair<std::shared_ptr<View>, Rect>> frames;
    // Why some frames kept their values: conflicting constraints (nothing moves) or too few
    // (the undetermined parts keep their current values); empty when all went well.
    std::string problem;
};

LayoutSolution solveConstraintLayout(const View& view);

}  // namespace qv::ui
