/*
 * Implements the view tree: frames, subviews, window membership, layout and the link to a native
 * peer. The tree can exist without a window; joining one spreads the window down the tree, creates
 * peers and then calls the viewDidMoveToWindow() hooks. A size change resizes the subviews by
 * their masks at once and marks the view for a constraint pass, which the window runs later.
 * Superviews own their subviews, while links up to the superview and window are weak.
 */
#include "qv/ui/View.h"

#include <algorithm>
#include <cmath>

#include "Backend.h"
#include "LayoutSolver.h"
#include "ModelRenderer.h"
#include "qv/foundation/ProcessLog.h"
#include "qv/ui/Screen.h"
#include "qv/ui/Window.h"

namespace qv::ui {
namespace {

// One axis of the autoresizing rule: the flexible parts among (leading margin, size, trailing
// margin) share the change of the superview's length in proportion to their present lengths,
// or equally when those are all zero.
void resizeAxis(double& position, double& length, double oldSuperLength, double newSuperLength, bool flexibleLow,
                bool flexibleSize, bool flexibleHigh) {
    // Example: the superview grows from 100 to 150 around a view at 10 with length 60, its size
    // and trailing margin flexible. They are 60 and 30, so the size gets 50 × 60 / 90 = 33.3 and
    // becomes 93.3; the position stays 10.
    double delta = newSuperLength - oldSuperLength;
    if (delta == 0 || !(flexibleLow || flexibleSize || flexibleHigh)) return;
    double low = position, size = length, high = oldSuperLength - position - length;
    double total = (flexibleLow ? low : 0) + (flexibleSize ? size : 0) + (flexibleHigh ? high : 0);
    int count = int(flexibleLow) + int(flexibleSize) + int(flexibleHigh);
    auto share = [&](bool flexible, double part) {
        if (!flexible) return 0.0;
        // With the flexible parts at zero there is no proportion to follow and the division would
        // be by zero, so two such parts get half of the change each.
        return total > 0 ? delta * part / total : delta / count;
    };
    position += share(flexibleLow, low);
    length = std::max(0.0, length + share(flexibleSize, size));
}

}  // namespace

View::View(Rect frame) : myFrame(frame) {}

View::~View() {
    // The peer goes first: it may still read the view while it takes itself down.
    myPeer.reset();
}

std::shared_ptr<View> View::make(Rect frame) { return std::shared_ptr<View>(new View(frame)); }

ViewKind View::kind() const { return myNativeWidgetFactory ? ViewKind::Custom : ViewKind::Plain; }

void View::setFrame(Rect frame) {
    // An unchanged frame stops here, which also keeps repeated layout passes from setting off
    // further ones.
    if (frame == myFrame) return;
    Size oldSize = myFrame.size();
    myFrame = frame;
    frameDidChange(oldSize);
}

void View::setFrameSize(Size size) { setFrame({myFrame.origin(), size}); }

void View::setFrameOrigin(Point origin) { setFrame({origin, myFrame.size()}); }

void View::frameDidChange(Size oldSize) {
    if (myPeer) myPeer->frameChanged();
    // A pure move leaves the subviews alone, since their frames are relative to this view.
    if (oldSize != myFrame.size()) {
        resizeSubviewsWithOldSize(oldSize);
        setNeedsLayout();
    }
}

void View::resizeSubviewsWithOldSize(Size oldSize) {
    // Iterates over a copy, as a subview reacting to its new frame may change the tree.
    for (const auto& subview : std::vector(mySubviews)) {
        // Views that opt out of mask translation are left to the constraint solver.
        if (!subview->myTranslatesMask) continue;
        unsigned mask = subview->myAutoresizingMask;
        Rect frame = subview->myFrame;
        resizeAxis(frame.x, frame.width, oldSize.width, myFrame.width, mask & Autoresizing::MinXMargin,
                   mask & Autoresizing::WidthSizable, mask & Autoresizing::MaxXMargin);
        resizeAxis(frame.y, frame.height, oldSize.height, myFrame.height, mask & Autoresizing::MinYMargin,
                   mask & Autoresizing::HeightSizable, mask & Autoresizing::MaxYMargin);
        subview->setFrame(frame);
    }
}

void View::addSubview(const std::shared_ptr<View>& view) {
    // A view cannot hold itself or one of its ancestors: the tree would become a cycle.
    if (!view || view.get() == this || isDescendantOf(*view)) return;
    // Leaves the old superview first, so a view is not listed under two. Adding an existing
    // subview again moves it to the end.
    view->removeFromSuperview();
    mySubviews.push_back(view);
    view->mySuperview = weak_from_this();
    // Window and peers come before subviewsChanged(), so this view's peer finds the new child's
    // peer ready.
    if (!myWindow.expired()) {
        view->setWindow(myWindow);
        view->makePeers();
    }
    if (myPeer) myPeer->subviewsChanged();
    setNeedsLayout();
    // The hook runs last, when tree, peers and layout request are all in place.
    if (!myWindow.expired()) view->announceWindow();
}

void View::removeFromSuperview() {
    auto superview = mySuperview.lock();
    if (!superview) return;
    std::erase_if(superview->mySubviews, [this](const auto& subview) { return subview.get() == this; });
    mySuperview.reset();
    // Read before setWindow({}) clears it; a view that was in no window gets no hook call.
    bool wasInWindow = !myWindow.expired();
    setWindow({});
    if (superview->myPeer) superview->myPeer->subviewsChanged();
    superview->setNeedsLayout();
    if (wasInWindow) announceWindow();
}

// A view counts as its own descendant, unlike what the name may suggest.
bool View::isDescendantOf(const View& view) const {
    for (auto current = superview(); current; current = current->superview()) {
        if (current.get() == &view) return true;
    }
    return this == &view;
}

std::shared_ptr<Window> View::window() const { return myWindow.lock(); }

// Only records the window through the subtree. Callers finish their changes and then call
// announceWindow(), so hooks don't see a half-moved tree.
void View::setWindow(const std::weak_ptr<Window>& window) {
    myWindow = window;
    for (const auto& subview : mySubviews) subview->setWindow(window);
}

void View::announceWindow() {
    // A copy of the subviews: a subclass may change its tree in the hook.
    viewDidMoveToWindow();
    for (const auto& subview : std::vector(mySubviews)) subview->announceWindow();
}

void View::makePeers() {
    // Children first, so a parent's peer can find theirs when it is made. A view that already has
    // a peer keeps it.
    for (const auto& subview : mySubviews) subview->makePeers();
    if (!myPeer && !myWindow.expired()) myPeer = currentBackend().makeViewPeer(*this);
}

void View::setHidden(bool hidden) {
    if (hidden == myHidden) return;
    myHidden = hidden;
    contentChanged();
}

void View::setBackgroundColor(std::optional<Color> color) {
    myBackgroundColor = color;
    contentChanged();
}

void View::setTranslatesAutoresizingMaskIntoConstraints(bool translates) {
    myTranslatesMask = translates;
    if (auto superview = mySuperview.lock()) superview->setNeedsLayout();
}

void View::addConstraint(const std::shared_ptr<LayoutConstraint>& constraint) {
    if (!constraint) return;
    myConstraints.push_back(constraint);
    setNeedsLayout();
    if (auto superview = mySuperview.lock()) superview->setNeedsLayout();
}

void View::addConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    for (const auto& constraint : constraints) addConstraint(constraint);
}

void View::removeConstraint(const std::shared_ptr<LayoutConstraint>& constraint) {
    std::erase(myConstraints, constraint);
    setNeedsLayout();
}

// Passing false clears the mark without cancelling a pass already queued. Without a window the
// mark simply stays until a layout reaches the view.
void View::setNeedsLayout(bool needsLayout) {
    myNeedsLayout = needsLayout;
    if (!needsLayout) return;
    if (auto window = myWindow.lock()) window->scheduleLayout();
}

void View::layoutSubtreeIfNeeded() {
    if (myNeedsLayout) {
        // Cleared before layout(), so a request made during layout survives for another pass.
        myNeedsLayout = false;
        layout();
    }
    // Runs after this view's own layout, so subviews it has just resized are laid out in the same
    // pass. It also runs when this view is unmarked, since a mark is not passed up to superviews.
    for (const auto& subview : std::vector(mySubviews)) subview->layoutSubtreeIfNeeded();
}

void View::layout() {
    LayoutSolution solution = solveConstraintLayout(*this);
    if (solution.problem != myLayoutProblem) {
        myLayoutProblem = solution.problem;
        // Once per change of the verdict: a layout runs on every resize.
        if (!solution.problem.empty()) foundation::log("Layout: %s; frames kept where undetermined", solution.problem);
    }
    for (const auto& [subview, frame] : solution.frames) subview->setFrame(frame);
}

double View::backingScaleFactor() const {
    if (auto window = myWindow.lock()) return window->backingScaleFactor();
    auto screen = Screen::mainScreen();
    return screen ? screen->backingScaleFactor() : 1;
}

// Adds up the origins from this view to the root. A rect at x 5 in a view at 10 inside one at 20
// ends at 35.
Rect View::convertRectToWindow(Rect rect) const {
    for (const View* current = this; current; current = current->mySuperview.lock().get()) {
        rect.x += current->myFrame.x;
        rect.y += current->myFrame.y;
    }
    return rect;
}

Rect View::backingAlignedRect(Rect rect) const {
    // Pixels are counted from the window's content origin, so align there.
    Rect inWindow = convertRectToWindow({0, 0, 0, 0});
    double offsetX = inWindow.x, offsetY = inWindow.y;
    double scale = backingScaleFactor();
    // Guards the division in align against a zero scale.
    if (scale <= 0) scale = 1;
    // Edges are rounded, not the size, so neighbours that share an edge still meet. At scale 2
    // with no offset, x 10.3 and width 5.3 give edges 10.5 and 15.5, so the width becomes 5.
    auto align = [scale](double value, double offset) { return std::round((value + offset) * scale) / scale - offset; };
    double minX = align(rect.minX(), offsetX), maxX = align(rect.maxX(), offsetX);
    double minY = align(rect.minY(), offsetY), maxY = align(rect.maxY(), offsetY);
    return {minX, minY, maxX - minX, maxY - minY};
}

// A view without a peer is drawn from its model, so a snapshot needs no window.
Image View::snapshot() const { return myPeer ? myPeer->snapshot() : renderView(*this); }

// Changes what kind() reports from now on; a peer that already exists is not told.
void View::setNativeWidgetFactory(std::function<void*()> factory) { myNativeWidgetFactory = std::move(factory); }

void* View::nativeWidget() const { return myPeer ? myPeer->nativeWidget() : nullptr; }

void View::contentChanged() {
    if (myPeer) myPeer->contentChanged();
}

}  // namespace qv::ui

namespace qv::ui {

bool View::isHiddenOrHasHiddenAncestor() const {
    for (const View* current = this; current; current = current->mySuperview.lock().get()) {
        if (current->myHidden) return true;
    }
    return false;
}

}  // namespace qv::ui
