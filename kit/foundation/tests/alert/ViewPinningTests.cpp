// expandToFit: four equal constraints to the superview's edges, and a view that follows them.
#include <QVKit/QVViewPinning.h>

#include <qv/ui/HeadlessDriver.h>
#include <qv/ui/View.h>

#include <gtest/gtest.h>

namespace qv::kit {
namespace {

using qv::ui::LayoutAttribute;
using qv::ui::Rect;

class ViewPinning : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(qv::ui::HeadlessDriver::install()); }
};

TEST_F(ViewPinning, AddsFourEqualConstraintsInOrder) {
    auto superview = qv::ui::View::make({0, 0, 200, 100});
    auto view = qv::ui::View::make({10, 10, 20, 20});
    superview->addSubview(view);
    // The four insets differ so that a swapped edge shows. The first comes back on Top, the second
    // on Leading, the third on Bottom and the fourth on Trailing, each with its sign reversed.
    expandToFit(*view, {1, 2, 3, 4});
    const auto& constraints = superview->constraints();
    // Asserted rather than expected, because the loop below indexes all four entries.
    ASSERT_EQ(constraints.size(), 4u);
    const struct {
        LayoutAttribute attribute;
        double constant;
    } expected[] = {{LayoutAttribute::Leading, -2},
                    {LayoutAttribute::Trailing, -4},
                    {LayoutAttribute::Top, -1},
                    {LayoutAttribute::Bottom, -3}};
    for (std::size_t i = 0; i < 4; ++i) {
        // With the view as first item, each constraint reads view edge = superview edge * 1 +
        // constant, so the order of the items decides what the sign of the constant means.
        EXPECT_EQ(constraints[i]->firstItem(), view);
        EXPECT_EQ(constraints[i]->secondItem(), superview);
        EXPECT_EQ(constraints[i]->firstAttribute(), expected[i].attribute);
        EXPECT_EQ(constraints[i]->secondAttribute(), expected[i].attribute);
        EXPECT_EQ(constraints[i]->relation(), qv::ui::LayoutRelation::Equal);
        EXPECT_DOUBLE_EQ(constraints[i]->multiplier(), 1);
        EXPECT_DOUBLE_EQ(constraints[i]->constant(), expected[i].constant);
    }
}

TEST_F(ViewPinning, FillsAndFollowsTheSuperviewEvenWhenPinnedTwice) {
    auto superview = qv::ui::View::make({0, 0, 200, 100});
    auto view = qv::ui::View::make({10, 10, 20, 20});
    superview->addSubview(view);
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Called without insets, so the view has to cover the superview exactly, whatever frame it
    // started with.
    expandToFit(*view);
    superview->layoutSubtreeIfNeeded();
    EXPECT_EQ(view->frame(), Rect(0, 0, 200, 100));

    superview->setFrameSize({320, 240});
    superview->layoutSubtreeIfNeeded();
    EXPECT_EQ(view->frame(), Rect(0, 0, 320, 240));

    // A second call adds four more constraints instead of replacing the first four, giving 8. Both
    // sets demand the same edges, so they agree and the next layout still has a solution.
    expandToFit(*view);
    EXPECT_EQ(superview->constraints().size(), 8u);
    superview->setFrameSize({90, 60});
    superview->layoutSubtreeIfNeeded();
    EXPECT_EQ(view->frame(), Rect(0, 0, 90, 60));
}

TEST_F(ViewPinning, AViewWithoutSuperviewIsLeftAlone) {
    auto view = qv::ui::View::make({1, 2, 3, 4});
    // There is no second item to constrain to, so the call must add nothing and leave the frame as
    // it was.
    expandToFit(*view);
    EXPECT_TRUE(view->constraints().empty());
    EXPECT_EQ(view->frame(), Rect(1, 2, 3, 4));
}

}  // namespace
}  // namespace qv::kit
