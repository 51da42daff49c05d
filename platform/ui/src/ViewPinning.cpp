/*
 * Ties the leading, trailing, top and bottom edges of a view to the same edges of its superview,
 * with constraints that are added to the superview.
 */
#include "qv/ui/ViewPinning.h"

#include "qv/ui/LayoutConstraint.h"
#include "qv/ui/View.h"

namespace qv::ui {

void pinToSuperview(View& view, const EdgeInsets& insets) {
    const auto superview = view.superview();
    // There is nothing to pin a view to before it has a superview.
    if (!superview) return;
    const struct {
        LayoutAttribute attribute;
        double constant;
    } edges[] = {
        {LayoutAttribute::Leading, -insets.left},
        {LayoutAttribute::Trailing, -insets.right},
        {LayoutAttribute::Top, -insets.top},
        {LayoutAttribute::Bottom, -insets.bottom},
    };
    for (const auto& edge : edges) {
        // shared_from_this() needs the view to be owned by a shared_ptr. Each call adds four new
        // constraints and removes none from earlier calls.
        superview->addConstraint(LayoutConstraint::make(view.shared_from_this(), edge.attribute, LayoutRelation::Equal,
                                                        superview, edge.attribute, 1.0, edge.constant));
    }
}

}  // namespace qv::ui
