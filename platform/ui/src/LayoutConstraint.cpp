/*
 * Holds one layout relation between two view attributes, with a multiplier and a constant. The
 * solver reads these values when it lays a view out, so a constant changed later has an effect
 * only at the next layout. Changing it therefore also marks the views concerned as needing layout.
 */
#include "qv/ui/LayoutConstraint.h"

#include "qv/ui/View.h"

namespace qv::ui {

LayoutConstraint::LayoutConstraint(const std::shared_ptr<View>& firstItem, LayoutAttribute firstAttribute,
                                   LayoutRelation relation, const std::shared_ptr<View>& secondItem,
                                   LayoutAttribute secondAttribute, double multiplier, double constant)
    : myFirstItem(firstItem), myFirstAttribute(firstAttribute), myRelation(relation), mySecondItem(secondItem),
      mySecondAttribute(secondAttribute), myMultiplier(multiplier), myConstant(constant) {}

std::shared_ptr<LayoutConstraint> LayoutConstraint::make(const std::shared_ptr<View>& firstItem,
                                                         LayoutAttribute firstAttribute, LayoutRelation relation,
                                                         const std::shared_ptr<View>& secondItem,
                                                         LayoutAttribute secondAttribute, double multiplier,
                                                         double constant) {
    return std::make_shared<LayoutConstraint>(firstItem, firstAttribute, relation, secondItem, secondAttribute,
                                              multiplier, constant);
}

void LayoutConstraint::setConstant(double constant) {
    myConstant = constant;
    for (const auto& item : {firstItem(), secondItem()}) {
        // A constraint such as a fixed width has no second item.
        if (!item) continue;
        item->setNeedsLayout();
        // An item's frame is solved together with its siblings in the superview's layout, so
        // marking the item alone would not be enough.
        if (auto superview = item->superview()) superview->setNeedsLayout();
    }
}

}  // namespace qv::ui
