/*
 * Keeps a window's state (frame, content view, toolbar, visibility, key and main flags) and passes
 * changes on to a backend peer. The peer is made in didMake(), which must run once a shared_ptr
 * owns the window; until then the peer is null and is tested before use. Frame changes, from the
 * program or from the user, meet in applyFrame(), which resizes the content, lays it out, notifies
 * observers and saves the frame. Requests for key status go to Application, while setKeyState()
 * and setMainState() record the outcome and notify. Methods that run observers or call out hold a
 * shared_ptr to the window meanwhile.
 */
#include "qv/ui/Window.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "Backend.h"
#include "ObserverList.h"
#include "qv/foundation/MainQueue.h"
#include "qv/foundation/ProcessLog.h"
#include "qv/foundation/UserDefaults.h"
#include "qv/ui/Application.h"
#include "qv/ui/Button.h"
#include "qv/ui/Screen.h"
#include "qv/ui/Toolbar.h"

namespace qv::ui {

struct Window::Observers {
    std::map<WindowEvent, ObserverList<Window&>> lists;
};

namespace {

std::string autosaveKey(const std::string& name) { return "NSWindow Frame " + name; }

std::string frameText(Rect frame) {
    std::string text;
    for (double value : {frame.x, frame.y, frame.width, frame.height}) {
        char buffer[32];
        auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        if (!text.empty()) text += ' ';
        text.append(buffer, end);
    }
    return text;
}

// "x y width height"; none for anything else, or for an empty size.
std::optional<Rect> parseFrame(std::string_view text) {
    double values[4];
    const char* position = text.data();
    const char* end = text.data() + text.size();
    for (double& value : values) {
        while (position < end && *position == ' ') ++position;
        auto [next, error] = std::from_chars(position, end, value);
        // from_chars accepts "inf" and "nan" as numbers, hence the separate test. "10 20 300" ends
        // here too: nothing is left for the fourth value, which is an error.
        if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
        position = next;
    }
    while (position < end && *position == ' ') ++position;
    if (position != end || values[2] <= 0 || values[3] <= 0) return std::nullopt;
    return Rect(values[0], values[1], values[2], values[3]);
}

// Searches depth first in subview order, so the first match wins. A hidden view rules out its
// whole subtree, while a disabled button is merely passed over. The found pointer is written only
// when the result is true.
bool findKeyEquivalent(View& view, std::string_view key, unsigned modifiers, Button*& found) {
    if (view.isHidden()) return false;
    if (auto* button = dynamic_cast<Button*>(&view)) {
        if (button->isEnabled() && !button->keyEquivalent().empty() && button->keyEquivalent() == key &&
            button->keyEquivalentModifierMask() == modifiers) {
            found = button;
            return true;
        }
    }
    for (const auto& subview : view.subviews()) {
        if (findKeyEquivalent(*subview, key, modifiers, found)) return true;
    }
    return false;
}

}  // namespace

// The peer is not made here, because weak_from_this() is still empty during construction. There is
// no toolbar yet either, so the static conversion by style mask alone gives the right frame.
Window::Window(Rect contentRect, unsigned styleMask, bool)
    : myFrame(frameRectForContentRect(contentRect, styleMask)), myStyleMask(styleMask),
      myContentView(View::make({0, 0, contentRect.width, contentRect.height})),
      myObservers(std::make_unique<Observers>()) {}

Window::~Window() {
    // The peer was made with a reference to this window, so it goes first, while the other members
    // still exist.
    myPeer.reset();
    if (!myAutosaveName.empty()) Application::shared().releaseAutosaveName(myAutosaveName, *this);
}

void Window::didMake() {
    Application::shared().windowDidMake(shared_from_this());
    myPeer = currentBackend().makeWindowPeer(*this);
    if (myContentView) {
        // The view learns its window before its peers are made, and is announced only after the
        // window's peer has been told of it.
        myContentView->setWindow(weak_from_this());
        myContentView->makePeers();
        myPeer->contentViewChanged();
        myContentView->announceWindow();
    }
}

Rect Window::frameRectForContentRect(Rect contentRect, unsigned styleMask) {
    bool titleBar = (styleMask & WindowStyle::Titled) && !(styleMask & WindowStyle::FullSizeContentView);
    double extra = titleBar ? TitleBarHeight : 0;
    return {contentRect.x, contentRect.y, contentRect.width, contentRect.height + extra};
}

Rect Window::contentRectForFrameRect(Rect frameRect, unsigned styleMask) {
    bool titleBar = (styleMask & WindowStyle::Titled) && !(styleMask & WindowStyle::FullSizeContentView);
    double extra = titleBar ? TitleBarHeight : 0;
    // A frame shorter than its title bar gives a content height of 0, so converting back then
    // yields a taller frame than the one given.
    return {frameRect.x, frameRect.y, frameRect.width, std::max(0.0, frameRect.height - extra)};
}

namespace {
double toolbarExtra(const std::shared_ptr<Toolbar>& toolbar, unsigned styleMask) {
    if (!toolbar || !toolbar->isVisible() || (styleMask & WindowStyle::FullSizeContentView)) return 0;
    return ToolbarHeight;
}
}  // namespace

Rect Window::frameRectForContentRect(Rect contentRect) const {
    Rect frame = frameRectForContentRect(contentRect, myStyleMask);
    frame.height += toolbarExtra(myToolbar, myStyleMask);
    return frame;
}

Rect Window::contentRectForFrameRect(Rect frameRect) const {
    Rect content = contentRectForFrameRect(frameRect, myStyleMask);
    content.height = std::max(0.0, content.height - toolbarExtra(myToolbar, myStyleMask));
    return content;
}

void Window::setStyleMask(unsigned mask) {
    myStyleMask = mask;
    if (myPeer) myPeer->styleChanged();
    // Forced, because the frame is the same while the content area may have gained or lost the
    // title bar. As old and new frames are equal, no move or resize is notified and nothing is
    // saved.
    applyFrame(myFrame, false, true);
}

void Window::setTitlebarAppearsTransparent(bool transparent) {
    myTransparentTitlebar = transparent;
    if (myPeer) myPeer->styleChanged();
}

void Window::setFrame(Rect frame, bool) { applyFrame(frame, false); }

void Window::setFrameOrigin(Point origin) { applyFrame({origin, myFrame.size()}, false); }

void Window::setContentSize(Size size) {
    // The top edge stays where it is, as when the user drags the bottom corner.
    Rect content = contentRect();
    Rect frame = frameRectForContentRect({content.x, content.y, size.width, size.height});
    // With the frame at y 100 and 300 high, the top is at 400; a new height of 200 gives y = 200.
    frame.y = myFrame.maxY() - frame.height;
    applyFrame(frame, false);
}

// With fromUser set, the peer is not told, since the change came from its side. With force set,
// content and layout are redone even for an equal frame.
void Window::applyFrame(Rect frame, bool fromUser, bool force) {
    if (frame == myFrame && !force) return;
    auto self = weak_from_this().lock();
    Rect old = myFrame;
    // Stored before anything else, because contentRect() on the next line is worked out from
    // myFrame.
    myFrame = frame;
    if (myContentView) myContentView->setFrame({0, 0, contentRect().width, contentRect().height});
    layoutIfNeeded();
    if (!fromUser && myPeer) myPeer->frameChanged();
    if (old.origin() != frame.origin()) notify(WindowEvent::DidMove);
    if (old.size() != frame.size()) notify(WindowEvent::DidResize);
    // Comes after the observers and writes myFrame, so if one of them has changed the frame again,
    // the latest one is saved.
    if (old != frame) saveFrame();
}

Rect Window::convertRectToScreen(Rect rect) const {
    // The content area starts at the frame's bottom-left; title bar and toolbar sit above it.
    Rect content = contentRect();
    return {rect.x + content.x, rect.y + content.y, rect.width, rect.height};
}

void Window::center() {
    auto screen = Screen::mainScreen();
    if (!screen) return;
    Rect visible = screen->visibleFrame();
    // A third of the free height above the window, two thirds below, as the platform centres.
    double x = visible.x + std::floor((visible.width - myFrame.width) / 2);
    // With a visible height of 900 and a window 300 high, 600 are free: 400 go below the window
    // and 200 above.
    double y = visible.y + std::floor((visible.height - myFrame.height) * 2 / 3);
    setFrameOrigin({x, y});
}

void Window::setTitle(std::string title) {
    myTitle = std::move(title);
    if (myPeer) myPeer->titleChanged();
}

void Window::setContentView(std::shared_ptr<View> view) {
    if (view == myContentView) return;
    auto old = std::move(myContentView);
    if (old) old->setWindow({});
    myContentView = std::move(view);
    if (myContentView) {
        // The content view is the root of its tree, so it leaves any view that held it before it
        // is given this window.
        myContentView->removeFromSuperview();
        myContentView->setFrame({0, 0, contentRect().width, contentRect().height});
        myContentView->setWindow(weak_from_this());
        myContentView->makePeers();
        myContentView->setNeedsLayout();
    }
    if (myPeer) myPeer->contentViewChanged();
    // Both views are announced last, when the swap is complete and the peer knows the new content.
    if (old) old->announceWindow();
    if (myContentView) myContentView->announceWindow();
}

void Window::setToolbar(std::shared_ptr<Toolbar> toolbar) {
    if (toolbar == myToolbar) return;
    if (myToolbar) {
        // Done while myToolbar is still the old one, as its items are needed to find the views
        // that belong to this window.
        detachItemViews(myToolbar->items());
        myToolbar->attach(nullptr);
    }
    myToolbar = std::move(toolbar);
    // Attaching reloads the items, which ends in toolbarDidChange().
    if (myToolbar)
        myToolbar->attach(shared_from_this());
    else
        toolbarDidChange();
}

void Window::detachItemViews(const std::vector<std::shared_ptr<ToolbarItem>>& items) {
    for (const auto& item : items) {
        // A view that meanwhile belongs to another window is left alone, so taking down this
        // toolbar does not pull it out of there.
        if (!item->view() || item->view()->window().get() != this) continue;
        item->view()->setWindow({});
        item->view()->announceWindow();
    }
}

void Window::toolbarDidChange() {
    if (myToolbar) {
        for (const auto& item : myToolbar->items()) {
            // This runs again on later changes, so views already in this window are skipped and
            // are not given peers or announced a second time.
            if (!item->view() || item->view()->window().get() == this) continue;
            item->view()->setWindow(weak_from_this());
            item->view()->makePeers();
            item->view()->announceWindow();
        }
    }
    // The frame stays; the content rectangle gives up (or takes back) the toolbar's height.
    if (myContentView) myContentView->setFrame({0, 0, contentRect().width, contentRect().height});
    layoutIfNeeded();
    if (myPeer) myPeer->toolbarChanged();
}

bool Window::canBecomeKeyWindow() const {
    if (myStyleMask & WindowStyle::UtilityWindow) return false;
    return (myStyleMask & WindowStyle::Titled) || myToolbar;
}

bool Window::canBecomeMainWindow() const { return canBecomeKeyWindow() && !(myStyleMask & WindowStyle::UtilityWindow); }

bool Window::isKeyWindow() const { return myKey; }
bool Window::isMainWindow() const { return myMain; }

// A window that cannot become key still comes to the front, just without asking for key status.
void Window::makeKeyAndOrderFront() { orderFrontMakingKey(canBecomeKeyWindow()); }

void Window::orderFront() { orderFrontMakingKey(false); }

// The order matters: layout is done before the window appears, Application knows the window before
// the peer shows it, and key status is requested last, for a window already marked visible.
void Window::orderFrontMakingKey(bool makeKey) {
    auto self = weak_from_this().lock();
    layoutIfNeeded();
    myVisible = true;
    if (self) Application::shared().windowDidShow(self);
    if (myPeer) myPeer->orderFront(makeKey);
    if (makeKey) Application::shared().windowWantsKey(*this);
}

void Window::makeKeyWindow() {
    if (myVisible && canBecomeKeyWindow()) Application::shared().windowWantsKey(*this);
}

void Window::orderOut() {
    if (!myVisible) return;
    // Keeps the window alive to the end, even if Application lets go of it in one of the calls
    // below.
    auto self = weak_from_this().lock();
    myVisible = false;
    if (myPeer) myPeer->orderOut();
    if (myKey) Application::shared().windowResignedKey(*this);
    Application::shared().windowDidHide(*this);
}

void Window::close() {
    auto self = weak_from_this().lock();
    // Observers run while the window is still visible and its peer open. One of them may order the
    // window out, so myVisible is read only afterwards.
    notify(WindowEvent::WillClose);
    if (myVisible) {
        myVisible = false;
        // Key status is given up before the window is reported hidden, in the same order as in
        // orderOut().
        if (myKey) Application::shared().windowResignedKey(*this);
        Application::shared().windowDidHide(*this);
    }
    if (myPeer) myPeer->close();
    Application::shared().windowDidClose(*this);
}

void Window::performClose() {
    if (myStyleMask & WindowStyle::Closable) close();
}

void Window::setMinSize(Size size) {
    myMinSize = size;
    if (myPeer) myPeer->frameChanged();
}

// The stored minimum is a frame size; the content minimum is derived on each call, so it shrinks
// by the toolbar's height while a toolbar is visible.
Size Window::contentMinSize() const { return contentRectForFrameRect({{0, 0}, myMinSize}).size(); }

void Window::setContentMinSize(Size size) { setMinSize(frameRectForContentRect({{0, 0}, size}).size()); }

namespace {

// Whether at least a corner's worth of frame (40 × 40 points) lies on the main screen's visible
// area; true without a screen, where nothing can be judged.
bool meetsMainScreen(const Rect& frame) {
    const auto screen = Screen::mainScreen();
    if (!screen) return true;
    const Rect visible = screen->visibleFrame();
    // The overlap is negative when the two do not touch, which fails the test below as well. On an
    // area from 0 to 1000, a frame starting at x = 970 overlaps by at most 30 and is refused.
    const double width = std::min(frame.maxX(), visible.maxX()) - std::max(frame.minX(), visible.minX());
    const double height = std::min(frame.maxY(), visible.maxY()) - std::max(frame.minY(), visible.minY());
    return width >= 40 && height >= 40;
}

// A frame moved fully onto the main screen's visible area: by the least distance, keeping its
// size where it fits and as large as the area where it does not.
Rect onMainScreen(Rect frame) {
    const auto screen = Screen::mainScreen();
    if (!screen) return frame;
    const Rect visible = screen->visibleFrame();
    // The length is cut first, so the upper bound is not below the lower one, as std::clamp
    // requires. On an area from 0 to 1000, a length of 300 at 850 moves to 700, and a length of
    // 1200 becomes 1000 at 0.
    const auto fit = [](double origin, double length, double areaOrigin, double areaLength, double& newLength) {
        newLength = std::min(length, areaLength);
        return std::clamp(origin, areaOrigin, areaOrigin + areaLength - newLength);
    };
    Rect moved = frame;
    moved.x = fit(frame.x, frame.width, visible.x, visible.width, moved.width);
    moved.y = fit(frame.y, frame.height, visible.y, visible.height, moved.height);
    return moved;
}

}  // namespace

bool Window::setFrameAutosaveName(std::string name) {
    auto& application = Application::shared();
    if (name == myAutosaveName) return true;
    // The new name is claimed before the old one is released, so a refusal leaves the window with
    // its old name. An empty name needs no claim and just ends the saving.
    if (!name.empty() && !application.claimAutosaveName(name, *this)) return false;
    if (!myAutosaveName.empty()) application.releaseAutosaveName(myAutosaveName, *this);
    myAutosaveName = std::move(name);
    if (myAutosaveName.empty()) return true;
    if (auto text = application.userDefaults()->stringForKey(autosaveKey(myAutosaveName))) {
        // A frame that no longer meets the screen (a smaller monitor now) would leave the window
        // out of reach: the computed one stays. One that meets it only in part (a title bar
        // above the screen's top) comes fully onto it, so every control of the window is reachable.
        if (auto frame = parseFrame(*text); frame && meetsMainScreen(*frame)) applyFrame(onMainScreen(*frame), false);
    }
    return true;
}

void Window::saveFrame() {
    if (myAutosaveName.empty()) return;
    auto saved = Application::shared().userDefaults()->setString(autosaveKey(myAutosaveName), frameText(myFrame));
    // A failed save is logged and goes no further: the frame change itself stands.
    if (!saved) foundation::log("Failed to save the frame of window %s: %s", myAutosaveName, saved.error().text());
}

bool Window::performKeyEquivalent(std::string_view key, unsigned modifiers) {
    if (key.empty()) return false;
    Button* found = nullptr;
    // Buttons in the content view come first, so one that has Escape as its key equivalent takes
    // precedence over the cancel action.
    if (myContentView && findKeyEquivalent(*myContentView, key, modifiers, found)) return found->performClick();
    if (key == "\x1b" && modifiers == 0 && myCancelAction) {
        // Copied: the action may close the window and drop what holds it.
        const auto action = myCancelAction;
        action();
        return true;
    }
    return false;
}

double Window::backingScaleFactor() const {
    auto screen = Screen::mainScreen();
    return screen ? screen->backingScaleFactor() : 1;
}

Unsubscribe Window::addObserver(WindowEvent event, std::function<void(Window&)> observer) {
    return myObservers->lists[event].add(std::move(observer));
}

void Window::notify(WindowEvent event) {
    // An observer may drop the last other owner of the window; the rest still get it whole.
    auto self = weak_from_this().lock();
    // Looked up with find, not [], so an event nobody has observed does not gain an empty list.
    auto found = myObservers->lists.find(event);
    if (found != myObservers->lists.end()) found->second.notify(*this);
}

void Window::setKeyState(bool key) {
    // Observers hear of changes only, not of repeated states. The flag is set before they run, so
    // isKeyWindow() already gives the new answer inside them.
    if (key == myKey) return;
    myKey = key;
    notify(key ? WindowEvent::DidBecomeKey : WindowEvent::DidResignKey);
}

void Window::setMainState(bool main) {
    if (main == myMain) return;
    myMain = main;
    notify(main ? WindowEvent::DidBecomeMain : WindowEvent::DidResignMain);
}

void Window::userDidMove(Point frameOrigin) { applyFrame({frameOrigin, myFrame.size()}, true); }

void Window::userDidResizeContent(Size contentSize) {
    Size minimum = contentMinSize();
    Size size{std::max(contentSize.width, minimum.width), std::max(contentSize.height, minimum.height)};
    Rect content = contentRect();
    // The same top-edge rule as in setContentSize(), but with the size raised to the minimum
    // first.
    Rect frame = frameRectForContentRect({content.x, content.y, size.width, size.height});
    frame.y = myFrame.maxY() - frame.height;
    // A size below the minimum is corrected, so the peer hears of it.
    applyFrame(frame, size == contentSize);
}

void Window::userDidFocus(bool focused) { Application::shared().windowDidFocus(*this, focused); }

void Window::layoutIfNeeded() {
    auto self = weak_from_this().lock();
    if (myContentView) myContentView->layoutSubtreeIfNeeded();
    // The toolbar items' views are given their window separately from the content view, so they
    // are laid out separately too.
    if (myToolbar) {
        for (const auto& item : myToolbar->items()) {
            if (item->view()) item->view()->layoutSubtreeIfNeeded();
        }
    }
}

// Several requests made before the main queue gets round to it share one layout pass. The block
// holds the window weakly, so a pending layout does not keep a closed window alive.
void Window::scheduleLayout() {
    if (myLayoutScheduled) return;
    myLayoutScheduled = true;
    std::weak_ptr<Window> weak = weak_from_this();
    foundation::MainQueue::async([weak] {
        if (auto window = weak.lock()) {
            // Cleared before the layout, so a request made during it queues another pass and is
            // not lost.
            window->myLayoutScheduled = false;
            window->layoutIfNeeded();
        }
    });
}

Panel::Panel(Rect contentRect, unsigned styleMask, bool deferred) : Window(contentRect, styleMask, deferred) {
    setHidesOnDeactivate(true);
}

}  // namespace qv::ui
