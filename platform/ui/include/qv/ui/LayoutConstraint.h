#pragma once

// A layout constraint: firstItem.firstAttribute = secondItem.secondAttribute × multiplier +
// constant (or = constant when there is no second item). Items are held weakly; a constraint
// whose item is gone is ignored by the layout. Attribute and relation values are the platform's.

#include <memory>

#include "qv/ui/Export.h"

namespace qv::ui {

class View;

enum class LayoutAttribute {
    NotAnAttribute = 0,
    Left = 1,
    Right = 2,
    Top = 3,
    Bottom = 4,
    Leading = 5,  // left to right only, so the same as Left
    Trailing = 6,
    Width = 7,
    Height = 8,
    CenterX = 9,
    CenterY = 10,
};

// Only equalities: the layout solves nothing else.
enum class LayoutRelation { Equal = 0 };

class QV_UI_EXPORT LayoutConstraint {
public:
    static std::shared_ptr<LayoutConstraint> make(const std::shared_ptr<View>& firstItem,
                                                  LayoutAttribute firstAttribute, LayoutRelation relation,
                                                  const std::shared_ptr<View>& secondItem,
                                                  LayoutAttribute secondAttribute, double multiplier, double constant);

    std::shared_ptr<View> firstItem() const { return myFirstItem.lock(); }
    LayoutAttribute firstAttribute() const { return myFirstAttribute; }
    LayoutRelation relation() const { return myRelation; }
    std::shared_ptr<View> secondItem() const { return mySecondItem.lock(); }
    LayoutAttribute secondAttribute() const { return mySecondAttribute; }
    double multiplier() const { return myMultiplier; }
    double constant() const { return myConstant; }
    // Changing the constant asks the views' layout again.
    void setConstant(double constant);

    // Use make().
    LayoutConstraint(const std::shared_ptr<View>& firstItem, LayoutAttribute firstAttribute, LayoutRelation relation,
                     const std::shared_ptr<View>& secondItem, LayoutAttribute secondAttribute, double multiplier,
                     double constant);

private:
    std::weak_ptr<View> myFirstItem;
    LayoutAttribute myFirstAttribute;
    LayoutRelation myRelation;
    std::weak_ptr<View> mySecondItem;
    LayoutAttribute mySecondAttribute;
    double myMultiplier;
    double myConstant;
};

}  // namespace qv::ui
