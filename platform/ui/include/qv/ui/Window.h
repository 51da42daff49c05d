#pragma once

// A window: a frame on the screen (points, y up from the bottom of the primary monitor), a
// content view that fills its content rectangle, a title bar and an optional toolbar above the
// content. The model keeps the geometry, key/main state and the frame autosave; the backend's
// peer shows it. Made by make() and held by shared_ptr; main thread only.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qv/ui/Export.h"
#include "qv/ui/Geometry.h"
#include "qv/ui/View.h"

namespace qv::ui {

class Button;
class Toolbar;
class ToolbarItem;
class WindowPeer;

// Style mask bits (the platform's values).
namespace WindowStyle {
enum : unsigned {
    Borderless = 0,
    Titled = 1,
    Closable = 2,
    Miniaturizable = 4,
    Resizable = 8,
    UtilityWindow = 16,
    DocModalWindow = 64,
    UnifiedTitleAndToolbar = 4096,
    FullSizeContentView = 32768,
};
}

// Heights the toolkit gives the title bar of a titled window and a visible toolbar: the frame
// is the content rectangle plus these above it.
inline constexpr double TitleBarHeight = 28;
inline constexpr double ToolbarHeight = 38;

enum class WindowEvent { DidBecomeKey, DidResignKey, DidBecomeMain, DidResignMain, DidMove, DidResize, WillClose };

class QV_UI_EXPORT Window : public std::enable_shared_from_this<Window> {
public:
    // A window whose content rectangle (in screen coordinates) is contentRect. Subclasses are
    // made the same way, Window::make<MyWindow>(...), with a constructor taking the same three
    // arguments that is public or befriends Window. The peer is made at once (deferred or
    // not: the backend shows nothing before the window is ordered front).
    template <class W = Window>
    static std::shared_ptr<W> make(Rect contentRect, unsigned styleMask, bool deferred = true) {
        std::shared_ptr<W> window(new W(contentRect, styleMask, deferred));
        window->didMake();
        return window;
    }
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Frame ↔ content for a style mask: a titled window adds TitleBarHeight, unless its content
    // view spans the full size (FullSizeContentView).
    static Rect frameRectForContentRect(Rect contentRect, unsigned styleMask);
    static Rect contentRectForFrameRect(Rect frameRect, unsigned styleMask);
    // The same for this window: also counts a visible toolbar, and a transparent title bar over
    // a full-size content view adds nothing.
    Rect frameRectForContentRect(Rect contentRect) const;
    Rect contentRectForFrameRect(Rect frameRect) const;

    unsigned styleMask() const { return myStyleMask; }
    void setStyleMask(unsigned mask);
    bool titlebarAppearsTransparent() const { return myTransparentTitlebar; }
    void setTitlebarAppearsTransparent(bool transparent);

    Rect frame() const { return myFrame; }
    // Moves and resizes the window; the content view follows the content rectangle.
    void setFrame(Rect frame, bool display = true);
    void setFrameOrigin(Point origin);
    void setContentSize(Size size);
    // The content rectangle in screen coordinates.
    Rect contentRect() const { return contentRectForFrameRect(myFrame); }
    // rect from window coordinates (the content area's, y up) into screen coordinates.
    Rect convertRectToScreen(Rect rect) const;
    // Centres the window on the main screen's visible frame (a little above the middle, as the
    // platform does: a third of the free space above, two thirds below).
    void center();

    const std::string& title() const { return myTitle; }
    void setTitle(std::string title);

    // The content view takes the content rectangle's size at origin 0, 0.
    const std::shared_ptr<View>& contentView() const { return myContentView; }
    void setContentView(std::shared_ptr<View> view);

    // Attaching a toolbar asks its delegate for its items. The frame stays; the content
    // rectangle gives the toolbar its height.
    const std::shared_ptr<Toolbar>& toolbar() const { return myToolbar; }
    void setToolbar(std::shared_ptr<Toolbar> toolbar);

    // Titled windows and windows with a toolbar can become key, utility panels cannot; a
    // subclass may answer otherwise. Main: only what can become key and is no utility window.
    virtual bool canBecomeKeyWindow() const;
    virtual bool canBecomeMainWindow() const;
    bool isKeyWindow() const;
    bool isMainWindow() const;
    bool isVisible() const { return myVisible; }

    void makeKeyAndOrderFront();
    void orderFront();
    void orderOut();
    void makeKeyWindow();
    // Hides the window and tells WillClose observers; the application lets go of it when it is
    // released when closed (the default), so it goes away once its owners do.
    void close();
    // What the Close button does: closes the window when it is closable.
    void performClose();
    bool isReleasedWhenClosed() const { return myReleasedWhenClosed; }
    void setReleasedWhenClosed(bool released) { myReleasedWhenClosed = released; }

    bool hidesOnDeactivate() const { return myHidesOnDeactivate; }
    void setHidesOnDeactivate(bool hides) { myHidesOnDeactivate = hides; }
    bool isExcludedFromWindowsMenu() const { return myExcludedFromWindowsMenu; }
    void setExcludedFromWindowsMenu(bool excluded) { myExcludedFromWindowsMenu = excluded; }

    Size minSize() const { return myMinSize; }
    void setMinSize(Size size);
    Size contentMinSize() const;
    void setContentMinSize(Size size);

    // Restores a frame saved under name in the user preferences (key "NSWindow Frame <name>",
    // text "x y width height") and from then on saves the frame whenever it moves or resizes.
    // False when another window uses the name; an empty name stops saving.
    bool setFrameAutosaveName(std::string name);
    const std::string& frameAutosaveName() const { return myAutosaveName; }

    // Clicks the first enabled, visible button of the content view tree (depth first) whose key
    // equivalent and modifier mask match. Escape without modifiers that no button answers runs
    // the cancel action, where there is one. False when nothing took the key.
    bool performKeyEquivalent(std::string_view key, unsigned modifiers = 0);
    // What Escape does when no button has it as its key equivalent (the platform's cancel
    // operation); none by default, which leaves the key unused.
    void setCancelAction(std::function<void()> action) { myCancelAction = std::move(action); }

    // The main screen's scale (1 without a screen).
    double backingScaleFactor() const;

    // Observers of the window's events; the returned function ends the observation.
    Unsubscribe addObserver(WindowEvent event, std::function<void(Window&)> observer);

    // Backends report what the user did: moved the window, resized its content, focused it
    // (or another application), or asked it to close through the title bar.
    void userDidMove(Point frameOrigin);
    void userDidResizeContent(Size contentSize);
    void userDidFocus(bool focused);
    void userDidRequestClose() { performClose(); }

    // Runs the layout of the content view tree now, where it needs one (it also runs on the
    // main loop's next turn after any change that asks for it).
    void layoutIfNeeded();

    WindowPeer* peer() const { return myPeer.get(); }

protected:
    Window(Rect contentRect, unsigned styleMask, bool deferred);

private:
    friend class Application;
    friend class View;
    friend class Toolbar;
    void didMake();
    void scheduleLayout();
    void toolbarDidChange();
    void detachItemViews(const std::vector<std::shared_ptr<ToolbarItem>>& items);
    void orderFrontMakingKey(bool makeKey);
    void applyFrame(Rect frame, bool fromUser, bool force = false);
    void notify(WindowEvent event);
    void setKeyState(bool key);
    void setMainState(bool main);
    void saveFrame();

    struct Observers;
    Rect myFrame;
    unsigned myStyleMask;
    bool myTransparentTitlebar = false;
    std::function<void()> myCancelAction;
    std::string myTitle;
    std::shared_ptr<View> myContentView;
    std::shared_ptr<Toolbar> myToolbar;
    bool myVisible = false;
    bool myKey = false;
    bool myMain = false;
    bool myReleasedWhenClosed = true;
    bool myHidesOnDeactivate = false;
    bool myExcludedFromWindowsMenu = false;
    Size myMinSize;
    std::string myAutosaveName;
    std::unique_ptr<Observers> myObservers;
    std::unique_ptr<WindowPeer> myPeer;
    bool myLayoutScheduled = false;
};

// A panel: a window for auxiliary content (utility panels cannot become key unless a subclass
// says so). Panels hide on deactivation by default, as the platform's do.
class QV_UI_EXPORT Panel : public Window {
protected:
    Panel(Rect contentRect, unsigned styleMask, bool deferred);
    friend class Window;
};

}  // namespace qv::ui
