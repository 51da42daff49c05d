/*
 * Checks windows from creation to release: frame and content geometry, toolbars, key and main
 * status, key equivalents, saved frames and closing. Tests make windows, act on them directly or
 * as the user through HeadlessDriver, then compare frames, events and the application's window
 * list. The expected numbers rest on the default 1440 × 900 screen with a visible height of 875
 * and on a title bar 28 high. Application, its user defaults and its window list are shared by the
 * tests, so windows are closed at the end and each saved frame has its own name.
 */
#include <gtest/gtest.h>

#include <vector>

#include "HeadlessEnvironment.h"
#include "qv/foundation/UserDefaults.h"
#include "qv/ui/Application.h"
#include "qv/ui/Button.h"
#include "qv/ui/HeadlessDriver.h"
#include "qv/ui/SearchField.h"
#include "qv/ui/Toolbar.h"
#include "qv/ui/Window.h"

namespace qv::ui {
namespace {

// Closes what a test made, so windows on screen do not outlive it.
struct Windows {
    // These references keep the windows alive until the test ends, even after a close that
    // releases them.
    std::vector<std::shared_ptr<Window>> made;
    template <class W = Window>
    std::shared_ptr<W> make(Rect content, unsigned style) {
        auto window = Window::make<W>(content, style);
        made.push_back(window);
        return window;
    }
    // Runs also when a failed ASSERT leaves the test early. A window the test has closed itself is
    // closed once more here.
    ~Windows() {
        for (const auto& window : made) window->close();
    }
};

// A panel that accepts key status even in the utility style, where a plain Panel refuses it;
// whether it can become main is left as inherited.
class AlwaysKeyPanel : public Panel {
public:
    AlwaysKeyPanel(Rect content, unsigned style, bool deferred) : Panel(content, style, deferred) {}
    bool canBecomeKeyWindow() const override { return true; }
};

// Extra is what the frame adds above the content. Only Titled brings a title bar, and
// FullSizeContentView takes the addition away again because the content then reaches under the
// bar. Origin and width stay the same, and the two conversions must undo each other.
TEST(WindowGeometry, FrameAndContentRectangles) {
    using namespace WindowStyle;
    struct Case {
        unsigned style;
        double extra;
    } cases[] = {
        {Borderless, 0},
        {DocModalWindow, 0},
        {Titled | DocModalWindow | UnifiedTitleAndToolbar, TitleBarHeight},
        {Titled | Closable | Miniaturizable | Resizable | UtilityWindow, TitleBarHeight},
        {Titled | FullSizeContentView, 0},
    };
    for (const auto& c : cases) {
        Rect content{100, 50, 420, 123};
        Rect frame = Window::frameRectForContentRect(content, c.style);
        EXPECT_EQ(frame, Rect(100, 50, 420, 123 + c.extra)) << "style " << c.style;
        EXPECT_EQ(Window::contentRectForFrameRect(frame, c.style), content) << "style " << c.style;
    }
}

TEST(WindowGeometry, ContentViewFillsTheContentRectangleThroughResizes) {
    Windows windows;
    auto window = windows.make({0, 0, 390, 570}, WindowStyle::Titled | WindowStyle::Resizable);
    auto content = View::make({0, 0, 390, 570});
    auto body = View::make({0, 0, 390, 570});
    body->setAutoresizingMask(Autoresizing::All);
    content->addSubview(body);
    window->setContentView(content);
    EXPECT_EQ(content->frame(), Rect(0, 0, 390, 570));
    EXPECT_EQ(content->window(), window);
    EXPECT_NE(body->peer(), nullptr);

    // The content gets 628 - 28 = 600 of the height, and body follows through its mask.
    window->setFrame({10, 20, 500, 628});
    EXPECT_EQ(content->frame(), Rect(0, 0, 500, 600));
    EXPECT_EQ(body->frame(), Rect(0, 0, 500, 600));
    // Where the content shows on screen (the source frame of a share).
    auto inner = View::make({30, 40, 10, 10});
    body->addSubview(inner);
    // The window's origin is added to the view's: 10 + 30 = 40 and 20 + 40 = 60. The title bar
    // plays no part, as y is measured from the bottom.
    EXPECT_EQ(window->convertRectToScreen(inner->convertRectToWindow(inner->bounds())), Rect(40, 60, 10, 10));

    // The user's resize keeps the top edge and stops at the minimum content size.
    window->setContentMinSize({390, 570});
    // Width 200 is raised to the minimum 390, while height 700 is allowed. The frame is then 728
    // high, and with its top edge still at 20 + 628 = 648 its y becomes -80.
    HeadlessDriver::resizeContent(*window, {200, 700});
    EXPECT_EQ(window->frame(), Rect(10, 20 + 628 - 598 - 130, 390, 598 + 130));
    EXPECT_EQ(content->frame().size(), Size(390, 700));
    bool recorded = false;
    for (const auto& record : HeadlessDriver::windows()) {
        // The backend's record must show the corrected frame, not the requested one. The window
        // was never ordered front, so it is listed but not visible.
        if (record.window == window) recorded = record.frame == window->frame() && !record.visible;
    }
    EXPECT_TRUE(recorded);
}

TEST(WindowGeometry, CenterUsesTheVisibleFrameWithMoreRoomBelow) {
    Windows windows;
    auto window = windows.make({0, 0, 420, 123}, WindowStyle::Titled);
    // Across, (1440 - 420) / 2 = 510. Down, 875 - 151 = 724 is free and two thirds of it, 482.67
    // with the fraction dropped, goes below the window, which leaves 242 above.
    window->center();
    // Visible frame 0, 0, 1440 × 875; frame 420 × 151.
    EXPECT_EQ(window->frame().origin(), Point(510, 482));
}

// Supplies toolbar items and notes each identifier it is asked for, in order, so the test can tell
// what the toolbar requests and what it makes by itself.
class Delegate : public ToolbarDelegate {
public:
    std::vector<std::string> asked;
    std::shared_ptr<ToolbarItem> itemForItemIdentifier(Toolbar&, const std::string& identifier, bool) override {
        asked.push_back(identifier);
        // A null answer stands for an identifier the delegate cannot serve; the toolbar must leave
        // it out and carry on with the next.
        if (identifier == "unknown") return nullptr;
        auto item = ToolbarItem::make(identifier);
        item->setLabel(identifier + " label");
        item->setView(View::make({0, 0, 25, 25}));
        return item;
    }
    std::vector<std::string> defaultItemIdentifiers(Toolbar&) override {
        return {"back", "unknown", Toolbar::FlexibleSpaceItemIdentifier, "search"};
    }
    std::vector<std::string> allowedItemIdentifiers(Toolbar& toolbar) override {
        return defaultItemIdentifiers(toolbar);
    }
};

TEST(Toolbar, AttachingAsksTheDelegateInDefaultOrderAndGivesTheItemsViewsAWindow) {
    Windows windows;
    auto window = windows.make({0, 0, 390, 570}, WindowStyle::Titled | WindowStyle::UtilityWindow);
    auto delegate = std::make_shared<Delegate>();
    auto toolbar = Toolbar::make("tools");
    toolbar->setDelegate(delegate);
    EXPECT_TRUE(toolbar->items().empty());

    Rect frame = window->frame();
    // Items are made only now: the toolbar had a delegate before, but no window.
    window->setToolbar(toolbar);
    // The flexible space is missing here although it is among the items, since the toolbar makes
    // it without asking. Four identifiers thus give three requests and three items.
    EXPECT_EQ(delegate->asked, (std::vector<std::string>{"back", "unknown", "search"}));
    ASSERT_EQ(toolbar->items().size(), 3u);
    EXPECT_EQ(toolbar->items()[0]->itemIdentifier(), "back");
    EXPECT_TRUE(toolbar->items()[1]->isFlexibleSpace());
    EXPECT_EQ(toolbar->items()[2]->itemIdentifier(), "search");
    EXPECT_EQ(toolbar->items()[2]->view()->window(), window);
    EXPECT_NE(toolbar->items()[2]->view()->peer(), nullptr);
    // The frame stays; the content gives the toolbar its height.
    EXPECT_EQ(window->frame(), frame);
    EXPECT_EQ(window->contentView()->frame().size(), Size(390, 570 - ToolbarHeight));
    // Asked of the window itself, the conversion also counts its toolbar, unlike the one that
    // takes just a style.
    EXPECT_EQ(window->frameRectForContentRect({0, 0, 10, 10}).height, 10 + TitleBarHeight + ToolbarHeight);

    // The driver finds controls in the toolbar too.
    auto search = SearchField::make({1, 0, 205, 25});
    toolbar->items()[2]->view()->addSubview(search);
    // The content view's tree has no search field, so the search goes on to the toolbar items and
    // finds this one below an item's view.
    EXPECT_EQ(HeadlessDriver::findView(*window, ViewKind::SearchField), search);

    // Reloading makes new items; the old views leave the window, as they do with the toolbar.
    auto oldView = toolbar->items()[0]->view();
    toolbar->reloadItems();
    EXPECT_EQ(oldView->window(), nullptr);
    EXPECT_EQ(toolbar->items()[0]->view()->window(), window);
    auto newView = toolbar->items()[0]->view();
    window->setToolbar(nullptr);
    EXPECT_EQ(newView->window(), nullptr);
    // Without the toolbar the content has its full height again.
    EXPECT_EQ(window->contentView()->frame().size(), Size(390, 570));
}

TEST(KeyWindow, WhoCanBecomeKeyAndMainAndWhoIsTold) {
    Windows windows;
    auto document = windows.make({0, 0, 100, 100}, WindowStyle::Titled);
    auto utility = windows.make<Panel>({0, 0, 100, 100}, WindowStyle::Titled | WindowStyle::UtilityWindow);
    auto preview = windows.make<AlwaysKeyPanel>({0, 0, 100, 100}, WindowStyle::Titled | WindowStyle::UtilityWindow);
    auto borderless = windows.make({0, 0, 100, 100}, WindowStyle::Borderless);

    std::vector<std::string> events;
    // Returns a function that ends the observation. Both observers watch document alone, so events
    // holds nothing about the other windows.
    auto stop = document->addObserver(WindowEvent::DidResignKey, [&](Window&) { events.push_back("resign"); });
    auto stopKey = document->addObserver(WindowEvent::DidBecomeKey, [&](Window&) { events.push_back("key"); });

    document->makeKeyAndOrderFront();
    EXPECT_TRUE(document->isKeyWindow());
    EXPECT_TRUE(document->isMainWindow());

    // Both calls still bring the window to the front, but a plain utility panel and a borderless
    // window refuse key status, so document keeps it and no event is sent.
    utility->makeKeyAndOrderFront();
    borderless->makeKeyAndOrderFront();
    EXPECT_TRUE(utility->isVisible());
    EXPECT_FALSE(utility->isKeyWindow());
    EXPECT_FALSE(borderless->isKeyWindow());
    EXPECT_TRUE(document->isKeyWindow());

    preview->makeKeyAndOrderFront();
    EXPECT_TRUE(preview->isKeyWindow());
    EXPECT_FALSE(preview->isMainWindow());  // a utility panel never becomes main
    EXPECT_FALSE(document->isKeyWindow());
    EXPECT_TRUE(document->isMainWindow());
    EXPECT_EQ(Application::shared().keyWindow(), preview);
    // One "key" from document's own turn and one "resign" when preview took over; the refused
    // attempts added nothing.
    EXPECT_EQ(events, (std::vector<std::string>{"key", "resign"}));

    stop();
    stop();  // twice is harmless
    preview->orderOut();
    // Key status does not fall back to document. The "key" observer is still active, so the count
    // of 2 also shows that document was not told otherwise.
    EXPECT_EQ(Application::shared().keyWindow(), nullptr);
    EXPECT_EQ(events.size(), 2u);
}

TEST(KeyEquivalents, TheFirstEnabledVisibleButtonWithTheKeyAndModifiersIsClicked) {
    Windows windows;
    auto window = windows.make({0, 0, 300, 100}, WindowStyle::Titled);
    std::vector<std::string> clicked;
    // Adds a button to the content view at once, so the order of the calls below is the order in
    // which the buttons are searched.
    auto button = [&](const std::string& title, const std::string& key, unsigned modifiers = 0) {
        auto b = Button::make({0, 0, 91, 34});
        b->setTitle(title);
        b->setKeyEquivalent(key);
        b->setKeyEquivalentModifierMask(modifiers);
        b->setAction([&clicked](Control& sender) { clicked.push_back(static_cast<Button&>(sender).title()); });
        window->contentView()->addSubview(b);
        return b;
    };
    auto disabled = button("Disabled", "\r");
    // This button and the hidden one come before OK with the same key; both must be passed over
    // without ending the search.
    disabled->setEnabled(false);
    auto hidden = button("Hidden", "\r");
    hidden->setHidden(true);
    button("OK", "\r");
    button("Cancel", "\x1b");
    button("Save", "s", KeyModifier::Command);
    button("Second OK", "\r");

    // OK answers and the search stops there, so "Second OK" never appears in clicked.
    EXPECT_TRUE(window->performKeyEquivalent("\r"));
    EXPECT_TRUE(window->performKeyEquivalent("\x1b"));
    // The modifiers must match as well: Save wants Command, so a bare "s" finds nobody.
    EXPECT_FALSE(window->performKeyEquivalent("s"));
    EXPECT_TRUE(window->performKeyEquivalent("s", KeyModifier::Command));
    EXPECT_FALSE(window->performKeyEquivalent("x"));
    EXPECT_FALSE(window->performKeyEquivalent(""));
    EXPECT_EQ(clicked, (std::vector<std::string>{"OK", "Cancel", "Save"}));

    // Typed keys go to the key window.
    window->makeKeyAndOrderFront();
    // The driver sends the key to Application's key window and gives false when there is none, so
    // the window has to be made key first.
    EXPECT_TRUE(HeadlessDriver::typeKey("\x1b"));
    EXPECT_EQ(clicked.back(), "Cancel");
}

TEST(FrameAutosave, RestoresTheSavedFrameSavesChangesAndKeepsNamesUnique) {
    // Frames are stored as "x y width height" under "NSWindow Frame " plus the autosave name, and
    // they describe the whole frame, not the content.
    auto defaults = Application::shared().userDefaults();
    ASSERT_TRUE(defaults->setString("NSWindow Frame Help Window", "1050 0 390 598"));
    ASSERT_TRUE(defaults->setString("NSWindow Frame Broken", "1 2 x 4"));
    // A frame off the (1440 × 900) screen, as a display server once reported one.
    ASSERT_TRUE(defaults->setString("NSWindow Frame Off Screen", "890 7120 406 598"));
    Windows windows;
    auto window = windows.make({0, 0, 300, 300}, WindowStyle::Titled | WindowStyle::Resizable);

    ASSERT_TRUE(window->setFrameAutosaveName("Help Window"));
    // Setting the name applies the saved frame at once. Its right edge, 1050 + 390, lies exactly
    // on 1440, so nothing is moved.
    EXPECT_EQ(window->frame(), Rect(1050, 0, 390, 598));
    window->setFrameOrigin({20, 30});
    EXPECT_EQ(defaults->stringForKey("NSWindow Frame Help Window"), "20 30 390 598");
    HeadlessDriver::resizeContent(*window, {400, 500});
    // Content 400 × 500 makes a frame 528 high. The top edge stays at 30 + 598 = 628, so y is
    // saved as 100.
    EXPECT_EQ(defaults->stringForKey("NSWindow Frame Help Window"), "20 100 400 528");

    auto other = windows.make({0, 0, 300, 300}, WindowStyle::Titled);
    // The name is still held by window, so the call is refused and other keeps its frame.
    EXPECT_FALSE(other->setFrameAutosaveName("Help Window"));
    EXPECT_TRUE(other->setFrameAutosaveName("Broken"));  // a malformed value is not applied
    // The height is the content's 300 plus the title bar's 28, as when the window was made.
    EXPECT_EQ(other->frame(), Rect(0, 0, 300, 328));
    auto lost = windows.make({0, 0, 300, 300}, WindowStyle::Titled);
    EXPECT_TRUE(lost->setFrameAutosaveName("Off Screen"));  // kept where it was made: reachable
    EXPECT_EQ(lost->frame(), Rect(0, 0, 300, 328));

    ASSERT_TRUE(window->setFrameAutosaveName(""));  // frees the name and stops saving
    window->setFrameOrigin({0, 0});
    // The move to 0, 0 must not be written, so the value from the user's resize is still there.
    EXPECT_EQ(defaults->stringForKey("NSWindow Frame Help Window"), "20 100 400 528");
    EXPECT_TRUE(other->setFrameAutosaveName("Help Window"));
    // The freed name can be taken again, and its new holder gets the last saved frame, size
    // included.
    EXPECT_EQ(other->frame(), Rect(20, 100, 400, 528));
}

// Unlike the saved frame at y 7120 above, each of these overlaps the visible area and is therefore
// used after correction. A frame too large is first cut to the area's size, then any frame is
// shifted just far enough: 542 + 598 = 1140 is 265 over 875, so y becomes 277, and 1300 + 390 =
// 1690 is 250 over 1440, so x becomes 1050.
TEST(FrameAutosave, ARestoredFramePartlyOffTheVisibleAreaMovesFullyOntoIt) {
    // The visible area is 0, 0, 1440 × 875 (the screen is 900 high).
    struct Case {
        const char* saved;
        Rect restored;
        const char* why;
    } cases[] = {
        {"890 542 390 598", {890, 277, 390, 598}, "top edge 265 above the visible area: down by that"},
        {"890 -121 390 598", {890, 0, 390, 598}, "bottom edge below the screen: up onto it"},
        {"1300 100 390 598", {1050, 100, 390, 598}, "right edge past the screen: left by the excess"},
        {"-50 -20 390 598", {0, 0, 390, 598}, "both to the left and below"},
        {"100 -100 600 1200", {100, 0, 600, 875}, "taller than the visible area: as tall as it, at its bottom"},
        {"-100 100 2000 400", {0, 100, 1440, 400}, "wider than the visible area: as wide as it"},
        {"20 30 390 598", {20, 30, 390, 598}, "wholly on it: as saved"},
    };
    auto defaults = Application::shared().userDefaults();
    Windows windows;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The saved text makes the name different for each case, so no case reads another's frame
        // or meets a name in use.
        const std::string name = std::string("Restored ") + c.saved;
        ASSERT_TRUE(defaults->setString("NSWindow Frame " + name, c.saved));
        auto window = windows.make({0, 0, 300, 300}, WindowStyle::Titled | WindowStyle::Resizable);
        ASSERT_TRUE(window->setFrameAutosaveName(name));
        EXPECT_EQ(window->frame(), c.restored);
        window->close();
    }
}

TEST(WindowLifetime, CloseTellsObserversAndReleasesUnlessAskedNotTo) {
    // Compares plain pointers and keeps no reference, so asking does not prolong a window's life.
    auto isListed = [](const Window* window) {
        for (const auto& listed : Application::shared().windows()) {
            if (listed.get() == window) return true;
        }
        return false;
    };
    std::weak_ptr<Window> released;
    {
        auto window = Window::make({0, 0, 100, 100}, WindowStyle::Titled | WindowStyle::Closable);
        int closing = 0;
        auto stop = window->addObserver(WindowEvent::WillClose, [&](Window&) { ++closing; });
        window->makeKeyAndOrderFront();
        // A weak reference, so that it can tell later whether the window is really gone.
        released = window;
        // Acts as the close button does, which works here because the style has Closable.
        window->performClose();
        EXPECT_EQ(closing, 1);
        EXPECT_FALSE(window->isVisible());
        EXPECT_FALSE(isListed(window.get()));
    }
    // After the block the test holds no reference, so this fails if the application or anything
    // else still keeps the closed window.
    EXPECT_TRUE(released.expired());

    // An observer that lets go of the window: the others still get it whole.
    auto dropped = Window::make({0, 0, 100, 100}, WindowStyle::Titled);
    dropped->setTitle("Dropped");
    std::string seen;
    // This drops the test's own reference in the middle of the notification. close() has to keep
    // the window alive until the second observer has read its title.
    auto first = dropped->addObserver(WindowEvent::WillClose, [&](Window&) { dropped.reset(); });
    auto second = dropped->addObserver(WindowEvent::WillClose, [&](Window& window) { seen = window.title(); });
    dropped->close();
    EXPECT_EQ(seen, "Dropped");

    auto kept = Window::make({0, 0, 100, 100}, WindowStyle::Titled);  // not closable
    kept->setReleasedWhenClosed(false);
    kept->orderFront();
    // Without Closable the user's way of closing does nothing, whereas close() below works
    // whatever the style.
    kept->performClose();
    EXPECT_TRUE(kept->isVisible());
    kept->close();
    EXPECT_FALSE(kept->isVisible());
    // Not being released means that the application still lists the window, hidden but ready for
    // use.
    EXPECT_TRUE(isListed(kept.get()));
    kept->orderFront();  // a closed window that was not released shows again
    EXPECT_TRUE(kept->isVisible());
    // No Windows object looks after this one, so the test takes it off the screen itself.
    kept->orderOut();
}

}  // namespace
}  // namespace qv::ui
