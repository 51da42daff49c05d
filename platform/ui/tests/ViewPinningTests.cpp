// pinToSuperview: the four edge constraints in their order, with the insets' constants, where
// the layout then puts the view, and a view with no superview.
#include <gtest/gtest.h>

#include "HeadlessEnvironment.h"
#include "qv/ui/LayoutConstraint.h"
#include "qv/ui/View.h"
#include "qv/ui/ViewPinning.h"

namespace qv::ui {
namespace {

using A = LayoutAttribute;

TEST(ViewPinning, ConstraintsFollowTheInsetsAndPlaceTheView) {
    // Each constant is the negated inset, leading, trailing, top, bottom: a left or top inset
    // moves that edge outwards, a right or bottom one inwards (vertical attributes measure
    // down from the top). Frames are in the 200 × 100 superview, origin bottom-left.
    struct Case {
        const char* name;
        EdgeInsets insets;  // top, left, bottom, right
        double constants[4];
        Rect frame;
    } cases[] = {
        {"none", {}, {0, 0, 0, 0}, {0, 0, 200, 100}},
        {"left only", {0, 10, 0, 0}, {-10, 0, 0, 0}, {-10, 0, 210, 100}},
        {"right only", {0, 0, 0, 10}, {0, -10, 0, 0}, {0, 0, 190, 100}},
        {"top only", {10, 0, 0, 0}, {0, 0, -10, 0}, {0, 0, 200, 110}},
        {"bottom only", {0, 0, 10, 0}, {0, 0, 0, -10}, {0, 10, 200, 90}},
        {"all four differ", {1, 2, 3, 4}, {-2, -4, -1, -3}, {-2, 3, 198, 98}},
    };
    const A order[] = {A::Leading, A::Trailing, A::Top, A::Bottom};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto superview = View::make({0, 0, 200, 100});
        auto view = View::make({10, 10, 20, 20});
        superview->addSubview(view);
        view->setTranslatesAutoresizingMaskIntoConstraints(false);

        pinToSuperview(*view, c.insets);

        const auto& constraints = superview->constraints();
        ASSERT_EQ(constraints.size(), 4u);
        EXPECT_TRUE(view->constraints().empty()) << "they belong to the superview";
        for (std::size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(constraints[i]->firstItem(), view);
            EXPECT_EQ(constraints[i]->secondItem(), superview);
            EXPECT_EQ(constraints[i]->firstAttribute(), order[i]);
            EXPECT_EQ(constraints[i]->secondAttribute(), order[i]);
            EXPECT_EQ(constraints[i]->relation(), LayoutRelation::Equal);
            EXPECT_DOUBLE_EQ(constraints[i]->multiplier(), 1);
            EXPECT_DOUBLE_EQ(constraints[i]->constant(), c.constants[i]);
        }
        superview->layoutSubtreeIfNeeded();
        EXPECT_EQ(view->frame(), c.frame);
    }
    EXPECT_EQ(testing::takeLoggedText(), "");
}

TEST(ViewPinning, AViewWithoutSuperviewGetsNoConstraints) {
    auto view = View::make({1, 2, 3, 4});
    auto child = View::make({0, 0, 1, 1});
    view->addSubview(child);
    pinToSuperview(*view, {1, 1, 1, 1});
    EXPECT_TRUE(view->constraints().empty());
    EXPECT_TRUE(child->constraints().empty());
    EXPECT_EQ(view->frame(), Rect(1, 2, 3, 4));
}

}  // namespace
}  // namespace qv::ui
