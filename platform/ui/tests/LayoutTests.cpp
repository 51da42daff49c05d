/*
 * Checks how frames follow from autoresizing masks and from constraints, how the view tree guards
 * and reports its changes, and how rectangles align to device pixels. Masks act as soon as the
 * superview's size is set, while the constraint tests call layoutSubtreeIfNeeded() before they
 * read frames. Frames have their origin at the bottom left, but vertical constraint attributes
 * grow downwards. The log read by takeLoggedText() and the main screen are shared between tests,
 * so a test that depends on them or changes them has to drain or restore them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "HeadlessEnvironment.h"
#include "qv/ui/HeadlessDriver.h"
#include "qv/ui/LayoutConstraint.h"
#include "qv/ui/View.h"
#include "qv/ui/ViewPinning.h"
#include "qv/ui/Window.h"

namespace qv::ui {
namespace {

using A = LayoutAttribute;

// Makes attribute = multiplier × otherAttribute + constant. The constant comes before the
// multiplier here, the reverse of make(), so take care when moving arguments between the two. With
// a null other and NotAnAttribute the constant alone is the value, as for a fixed width.
std::shared_ptr<LayoutConstraint> equal(const std::shared_ptr<View>& item, A attribute,
                                        const std::shared_ptr<View>& other, A otherAttribute, double constant,
                                        double multiplier = 1) {
    return LayoutConstraint::make(item, attribute, LayoutRelation::Equal, other, otherAttribute, multiplier, constant);
}

// A single flexible part takes the whole change: width 50 + 100 = 150. With both side margins
// flexible, x becomes 10 + 6.67 = 16.67. With bottom margin and height flexible, y becomes 40 and
// height 60, which leaves the top margin at 50 in the new height of 150.
TEST(Autoresizing, FlexiblePartsShareTheSuperviewsChangeInProportion) {
    // Superview 200 × 100 grows to 300 × 150; the subview starts at 10, 20, 50 × 30, so its
    // margins are left 10, right 140, bottom 20, top 50.
    struct Case {
        unsigned mask;
        Rect expected;
    } cases[] = {
        {Autoresizing::NotSizable, {10, 20, 50, 30}},
        {Autoresizing::WidthSizable | Autoresizing::HeightSizable, {10, 20, 150, 80}},
        {Autoresizing::MinXMargin | Autoresizing::MinYMargin, {110, 70, 50, 30}},
        {Autoresizing::MaxXMargin | Autoresizing::MaxYMargin, {10, 20, 50, 30}},
        // Two flexible parts: 100 split 10 : 140 and 50 split 20 : 50.
        {Autoresizing::MinXMargin | Autoresizing::MaxXMargin, {10 + 100.0 * 10 / 150, 20, 50, 30}},
        {Autoresizing::MinYMargin | Autoresizing::HeightSizable, {10, 20 + 50.0 * 20 / 50, 50, 30 + 50.0 * 30 / 50}},
        // All six: each part grows by half (100 over 200, 50 over 100).
        {Autoresizing::All, {15, 30, 75, 45}},
    };
    for (const auto& c : cases) {
        auto superview = View::make({0, 0, 200, 100});
        auto subview = View::make({10, 20, 50, 30});
        subview->setAutoresizingMask(c.mask);
        superview->addSubview(subview);
        // The mask and the superview must be in place before this call, as it is the size change
        // itself that moves the subview; no layout pass follows.
        superview->setFrameSize({300, 150});
        Rect got = subview->frame();
        // Shares such as 100 × 10 / 150 have no exact binary value, hence a tolerance.
        EXPECT_NEAR(got.x, c.expected.x, 1e-9) << "mask " << c.mask;
        EXPECT_NEAR(got.y, c.expected.y, 1e-9) << "mask " << c.mask;
        EXPECT_NEAR(got.width, c.expected.width, 1e-9) << "mask " << c.mask;
        EXPECT_NEAR(got.height, c.expected.height, 1e-9) << "mask " << c.mask;
    }
}

TEST(ConstraintLayout, PinnedViewFillsAndFollowsItsSuperviewAlsoWhenPinnedTwice) {
    auto superview = View::make({0, 0, 200, 100});
    auto view = View::make({5, 5, 10, 10});
    view->setAutoresizingMask(Autoresizing::All);  // ignored: the constraints place it
    // Without this the mask would go on placing the view, and the pins would not be what decides
    // its frame.
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    superview->addSubview(view);
    pinToSuperview(*view);
    superview->layoutSubtreeIfNeeded();
    EXPECT_EQ(view->frame(), Rect(0, 0, 200, 100));

    pinToSuperview(*view);  // a second, equal set changes nothing
    superview->setFrameSize({320, 40});
    superview->layoutSubtreeIfNeeded();
    EXPECT_EQ(view->frame(), Rect(0, 0, 320, 40));
    // Duplicates that agree must not be reported as a conflict either.
    EXPECT_EQ(testing::takeLoggedText(), "");
}

TEST(ConstraintLayout, VerticalAttributesMeasureDownFromTheTop) {
    // A panel's content: a 91 × 34 button 14 from the right and 8 from the bottom, and an image
    // view 14 from the sides, 8 below the top and 8 above the button.
    auto content = View::make({0, 0, 700, 500});
    auto button = View::make({0, 0, 91, 34});
    auto image = View::make({14, 50, 672, 400});
    for (const auto& view : {button, image}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(view);
    }
    // The size constraints involve the button alone and sit on it; those that relate two views sit
    // on content, which contains both.
    button->addConstraint(equal(button, A::Width, nullptr, A::NotAnAttribute, 91));
    button->addConstraint(equal(button, A::Height, nullptr, A::NotAnAttribute, 34));
    content->addConstraint(equal(button, A::Trailing, content, A::Trailing, -14));
    content->addConstraint(equal(button, A::Bottom, content, A::Bottom, -8));
    content->addConstraint(equal(image, A::Leading, content, A::Leading, 14));
    content->addConstraint(equal(image, A::Trailing, content, A::Trailing, -14));
    content->addConstraint(equal(image, A::Top, content, A::Top, 8));
    content->addConstraint(equal(image, A::Bottom, button, A::Top, -8));

    // Button: x = 700 - 14 - 91 = 595, and its bottom 8 above the content's gives y = 8. Image:
    // its top is at 500 - 8 = 492, its bottom 8 above the button's top at 42, so y = 50 and height
    // = 442.
    content->layoutSubtreeIfNeeded();
    EXPECT_EQ(button->frame(), Rect(595, 8, 91, 34));
    EXPECT_EQ(image->frame(), Rect(14, 50, 672, 442));

    // The extra 100 each way moves the button right and stretches the image, while the button
    // keeps its size and its distance from the bottom.
    content->setFrameSize({800, 600});
    content->layoutSubtreeIfNeeded();
    EXPECT_EQ(button->frame(), Rect(695, 8, 91, 34));
    EXPECT_EQ(image->frame(), Rect(14, 50, 772, 542));
}

TEST(ConstraintLayout, SiblingsMultipliersAndCentres) {
    auto superview = View::make({0, 0, 300, 100});
    auto fixed = View::make({20, 10, 40, 20});  // placed by its mask: a known term
    auto follower = View::make();
    follower->setTranslatesAutoresizingMaskIntoConstraints(false);
    superview->addSubview(fixed);
    superview->addSubview(follower);
    superview->addConstraints({
        equal(follower, A::Left, fixed, A::Right, 10),
        equal(follower, A::Width, superview, A::Width, 0, 0.5),
        equal(follower, A::CenterY, superview, A::CenterY, 0),
        equal(follower, A::Height, fixed, A::Height, 4, 2),
    });
    // Left = 20 + 40 + 10 = 70, width = 0.5 × 300 = 150, height = 2 × 20 + 4 = 44, and the centre
    // at 50 puts y at 50 - 22 = 28.
    superview->layoutSubtreeIfNeeded();
    EXPECT_EQ(follower->frame(), Rect(70, 28, 150, 44));
}

TEST(ConstraintLayout, ConflictsKeepFramesAndTooFewKeepTheUndeterminedParts) {
    auto superview = View::make({0, 0, 200, 100});
    auto conflicting = View::make({1, 2, 3, 4});
    auto loose = View::make({1, 2, 3, 4});
    for (const auto& view : {conflicting, loose}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        superview->addSubview(view);
    }
    // Widths of 100 and 120 cannot both hold, so the layout has to leave the frame as it was.
    conflicting->addConstraint(equal(conflicting, A::Width, nullptr, A::NotAnAttribute, 100));
    conflicting->addConstraint(equal(conflicting, A::Width, nullptr, A::NotAnAttribute, 120));
    // Empties the log, so the search below sees only what this layout writes.
    testing::takeLoggedText();
    superview->layoutSubtreeIfNeeded();
    EXPECT_EQ(conflicting->frame(), Rect(1, 2, 3, 4));
    EXPECT_EQ(loose->frame(), Rect(1, 2, 3, 4));
    EXPECT_NE(testing::takeLoggedText().find("conflicting constraints"), std::string::npos);

    // Drops the 120 added last. Width 100 now applies, while x, y and height, which nothing
    // determines, keep their old values.
    conflicting->removeConstraint(conflicting->constraints().back());
    superview->addConstraint(equal(loose, A::Leading, superview, A::Leading, 30));
    superview->layoutSubtreeIfNeeded();
    EXPECT_EQ(conflicting->frame(), Rect(1, 2, 100, 4));
    EXPECT_EQ(loose->frame(), Rect(30, 2, 3, 4));
    EXPECT_NE(testing::takeLoggedText().find("too few constraints"), std::string::npos);
}

TEST(ViewTree, ACycleIsRefusedAndSubviewsMoveBetweenSuperviews) {
    auto a = View::make(), b = View::make(), c = View::make();
    a->addSubview(b);
    b->addSubview(c);
    c->addSubview(a);  // would make a cycle
    EXPECT_EQ(a->superview(), nullptr);
    EXPECT_TRUE(c->subviews().empty());
    // A view cannot be its own subview either; the one subview counted is still b.
    a->addSubview(a);
    EXPECT_TRUE(a->subviews().size() == 1);

    a->addSubview(c);  // moves out of b
    EXPECT_TRUE(b->subviews().empty());
    EXPECT_EQ(c->superview(), a);
    c->removeFromSuperview();
    EXPECT_EQ(c->superview(), nullptr);
    EXPECT_EQ(a->subviews().size(), 1u);
}

// A view of another library: tells when it enters or leaves a window.
class WatchingView : public View {
public:
    WatchingView() : View({0, 0, 10, 10}) {}
    std::vector<bool> inWindow;
    // Adds one entry per call, true only when the window and the peer are both there, so a hook
    // that ran before the peer was made would show up as false.
    void viewDidMoveToWindow() override { inWindow.push_back(window() != nullptr && peer() != nullptr); }
};

TEST(ViewTree, PeersAndWindowHooksFollowTheViewIntoAndOutOfAWindow) {
    auto window = Window::make({0, 0, 100, 100}, WindowStyle::Titled);
    auto branch = View::make();
    auto leaf = std::make_shared<WatchingView>();
    branch->addSubview(leaf);
    EXPECT_EQ(leaf->peer(), nullptr);  // no window, no peer
    EXPECT_TRUE(leaf->inWindow.empty());

    window->contentView()->addSubview(branch);
    EXPECT_NE(branch->peer(), nullptr);
    EXPECT_NE(leaf->peer(), nullptr);
    EXPECT_EQ(leaf->window(), window);

    branch->removeFromSuperview();
    EXPECT_EQ(leaf->window(), nullptr);
    EXPECT_NE(leaf->peer(), nullptr);  // kept for a later return
    window->setContentView(branch);
    auto replacement = View::make();
    window->setContentView(replacement);
    // One entry for each step above: added under the content view, removed, made the content view
    // itself, then replaced. The hook must reach leaf although it is branch that moves.
    EXPECT_EQ(leaf->inWindow, (std::vector<bool>{true, false, true, false}));
    window->close();
}

TEST(BackingAlignment, EveryEdgeGoesToTheNearestDevicePixelOfTheWindow) {
    struct Case {
        double scale;
        Point origin;  // of the view in the window's content
        Rect rect;
        Rect expected;
    } cases[] = {
        {1, {0, 0}, {10.3, 8.5, 90.4, 33.2}, {10, 9, 91, 33}},
        {2, {0, 0}, {10.3, 8.5, 90.4, 33.2}, {10.5, 8.5, 90, 33}},
        // Alignment is to the window's pixel grid, so a view at a fractional origin aligns
        // its rectangles off its own whole numbers.
        {1, {0.5, 0.25}, {10, 10, 20, 20}, {10.5, 9.75, 20, 20}},
    };
    for (const auto& c : cases) {
        // Set before the window is made, so that the window is on a screen of this scale.
        HeadlessDriver::setMainScreen(Screen({0, 0, 1440, 900}, {0, 0, 1440, 875}, c.scale));
        auto window = Window::make({0, 0, 400, 300}, WindowStyle::Titled);
        auto view = View::make({c.origin, Size{100, 100}});
        window->contentView()->addSubview(view);
        // Edges are rounded, not sizes. At scale 1, 10.3 goes to 10 and the right edge 100.7 to
        // 101, so the width is 91. At scale 2 the same edges are 20.6 and 201.4 pixels, giving 21
        // and 201, or 10.5 and a width of 90. In the third case 10 + 0.5 rounds to 11, which is
        // 10.5 in the view.
        EXPECT_EQ(view->backingAlignedRect(c.rect), c.expected) << "scale " << c.scale;
    }
    // Puts the default screen back, as the window tests count on 1440 × 900 at scale 1.
    HeadlessDriver::setMainScreen(Screen({0, 0, 1440, 900}, {0, 0, 1440, 875}, 1));
}

}  // namespace
}  // namespace qv::ui
