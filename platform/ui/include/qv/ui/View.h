#pragma once

// A view: a rectangle in its superview (frame, in points, y up from the superview's bottom
// edge) with subviews, an autoresizing mask and layout constraints. The model owns all geometry
// and layout; a backend realises a view through a peer made when the view enters a window's view
// tree. Views are made by make() and held by shared_ptr. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qv/ui/Export.h"
#include "qv/ui/Geometry.h"
#include "qv/ui/Image.h"
#include "qv/ui/LayoutConstraint.h"

namespace qv::ui {

class ViewPeer;
class Window;

// What a backend makes for a view.
enum class ViewKind { Plain, Button, TextField, ImageView, PopUpButton, SearchField, ScrollView, Custom };

// Autoresizing mask bits (the platform's values): which of the view's margins and sizes
// follow a change of its superview's size.
namespace Autoresizing {
enum : unsigned {
    NotSizable = 0,
    MinXMargin = 1,
    WidthSizable = 2,
    MaxXMargin = 4,
    MinYMargin = 8,
    HeightSizable = 16,
    MaxYMargin = 32,
    All = 63,
};
}

// Calling it ends a subscription; calling it again does nothing.
using Unsubscribe = std::function<void()>;

class QV_UI_EXPORT View : public std::enable_shared_from_this<View> {
public:
    static std::shared_ptr<View> make(Rect frame = {});
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Plain, or Custom when a native widget factory is set; controls answer their own kind.
    virtual ViewKind kind() const;

    Rect frame() const { return myFrame; }
    // A new size resizes the subviews by their autoresizing masks and marks the view for layout.
    void setFrame(Rect frame);
    void setFrameSize(Size size);
    void setFrameOrigin(Point origin);
    // The view's own coordinate space: origin 0, 0 and the frame's size.
    Rect bounds() const { return {0, 0, myFrame.width, myFrame.height}; }

    std::shared_ptr<View> superview() const { return mySuperview.lock(); }
    const std::vector<std::shared_ptr<View>>& subviews() const { return mySubviews; }
    // Adds view on top of the others, after taking it out of its former superview.
    void addSubview(const std::shared_ptr<View>& view);
    void removeFromSuperview();
    bool isDescendantOf(const View& view) const;
    // The window whose view tree holds the view; null outside one.
    std::shared_ptr<Window> window() const;
    // Called after the view entered a window's view tree (its peer made) or left it (window()
    // null). Subclasses override it to set up what needs a window; the default does nothing.
    virtual void viewDidMoveToWindow() {}

    bool isHidden() const { return myHidden; }
    void setHidden(bool hidden);
    // Hidden itself or below a hidden view.
    bool isHiddenOrHasHiddenAncestor() const;
    // A fill behind the view's content; none draws nothing.
    std::optional<Color> backgroundColor() const { return myBackgroundColor; }
    void setBackgroundColor(std::optional<Color> color);

    unsigned autoresizingMask() const { return myAutoresizingMask; }
    void setAutoresizingMask(unsigned mask) { myAutoresizingMask = mask; }
    // True (the default): the mask places the view. False: the constraints that name the view
    // place it, and its mask is ignored.
    bool translatesAutoresizingMaskIntoConstraints() const { return myTranslatesMask; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool translates);

    // Constraints held by this view; they may name it, its subviews and their descendants.
    const std::vector<std::shared_ptr<LayoutConstraint>>& constraints() const { return myConstraints; }
    void addConstraint(const std::shared_ptr<LayoutConstraint>& constraint);
    void addConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
    void removeConstraint(const std::shared_ptr<LayoutConstraint>& constraint);

    bool needsLayout() const { return myNeedsLayout; }
    void setNeedsLayout(bool needsLayout = true);
    // The layout pass over this view and its descendants: each view that needs layout runs
    // layout(), top down.
    void layoutSubtreeIfNeeded();
    // Places the subviews: solves the constraints this view holds (view.attribute = other.
    // attribute × m + c, iterated to a fixed point) for the subviews that do not translate
    // their mask. A set that cannot be met, or leaves a frame undetermined, is logged and leaves
    // the frames it cannot fix as they were. Subclasses may override and call View::layout().
    virtual void layout();

    // rect from this view's coordinates into its window's (the content area's: origin at the
    // window's bottom-left, y up), adding the frames' origins up the tree; into the root view's
    // coordinates outside a window.
    Rect convertRectToWindow(Rect rect) const;

    // The scale of the window's screen (the main screen's outside a window; 1 without one).
    double backingScaleFactor() const;
    // rect (in this view's coordinates) with every edge moved to the nearest device pixel.
    Rect backingAlignedRect(Rect rect) const;
    // The view and its subviews drawn into an image of the bounds' size.
    Image snapshot() const;

    // A view of another library that shows a native widget of the GTK backend: the factory
    // returns a new GtkWidget* (as void*, with a reference the peer takes over) when the peer
    // is made. The headless backend never calls it.
    void setNativeWidgetFactory(std::function<void*()> factory);
    const std::function<void*()>& nativeWidgetFactory() const { return myNativeWidgetFactory; }
    // The live widget the peer shows; null without a GTK peer.
    void* nativeWidget() const;

    // The backend's peer, while the view is (or has been) in a window's view tree.
    ViewPeer* peer() const { return myPeer.get(); }

protected:
    explicit View(Rect frame);
    // Subclasses call it when something the peer shows changes (title, text, image, font...).
    void contentChanged();

private:
    friend class Window;
    void setWindow(const std::weak_ptr<Window>& window);
    void makePeers();
    void announceWindow();
    void resizeSubviewsWithOldSize(Size oldSize);
    void frameDidChange(Size oldSize);

    Rect myFrame;
    std::weak_ptr<View> mySuperview;
    std::weak_ptr<Window> myWindow;
    std::vector<std::shared_ptr<View>> mySubviews;
    bool myHidden = false;
    std::optional<Color> myBackgroundColor;
    unsigned myAutoresizingMask = Autoresizing::NotSizable;
    bool myTranslatesMask = true;
    std::vector<std::shared_ptr<LayoutConstraint>> myConstraints;
    bool myNeedsLayout = false;
    std::function<void*()> myNativeWidgetFactory;
    std::unique_ptr<ViewPeer> myPeer;
    std::string myLayoutProblem;
};

}  // namespace qv::ui
