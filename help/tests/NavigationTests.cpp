// The history that navigations move, back and forward through the engine, anchors, links that
// leave the book, and the font sizes with their preference.
#include "HelpFixture.h"

#include <qv/foundation/UserDefaults.h>
#include <qv/ui/Application.h>

namespace qv::help::test {
namespace {

// Starts each test with a shown manager and an empty history: showHelp has asked for the home
// page, but no navigation to it was reported, so it is no entry yet.
class NavigationTest : public HelpTest {
protected:
    void SetUp() override {
        HelpTest::SetUp();
        for (const char* name : {"a.html", "b.html", "c.html", "d.html"}) writePage(name, "<p>page</p>");
        makeShownManager();
        // Forgets the home page request, so that the calls a test finds later are the ones it
        // caused.
        modern().clearCalls();
    }
    // Reports a navigation and its end as the engine would. It does not request the page, so after
    // goBack or goForward it plays the engine's answer.
    void visit(const char* name) {
        ASSERT_TRUE(navigate(fileURL(name)));
        finishLoad();
    }
    std::string lastRequest() const {
        const auto loads = modern().callsNamed("loadRequest");
        return loads.empty() ? "(none)" : loads.back().arguments.at(0);
    }
};

// historyIndex counts from 1 and is the number of entries up to the current page. After a, b, c it
// is 3. Reporting b matches the entry before the current one, so the index drops to 2 and c stays
// ahead. Reporting d matches neither neighbour (a behind, c ahead), so c is cut off, d is appended
// and the index is 3 again.
TEST_F(NavigationTest, BackThenNewPageDropsTheForwardPart) {
    visit("a.html"), visit("b.html"), visit("c.html");
    EXPECT_EQ(myManager->historyIndex(), 3u);
    EXPECT_TRUE(myManager->canGoBack());
    EXPECT_FALSE(myManager->canGoForward());
    myManager->goBack();
    EXPECT_EQ(lastRequest(), fileURL("b.html").absoluteString());
    EXPECT_EQ(myManager->historyIndex(), 3u) << "only the engine's report moves the count";
    visit("b.html");
    EXPECT_EQ(myManager->historyIndex(), 2u);
    EXPECT_TRUE(myManager->canGoForward());
    myManager->goForward();
    EXPECT_EQ(lastRequest(), fileURL("c.html").absoluteString());
    visit("d.html");  // a link followed instead of the forward step
    EXPECT_EQ(historyTexts(), (std::vector<std::string>{"a.html", "b.html", "d.html"}));
    EXPECT_EQ(myManager->historyIndex(), 3u);
    EXPECT_FALSE(myManager->canGoForward());
}

TEST_F(NavigationTest, HistorySequences) {
    const struct {
        const char* name;
        std::vector<std::string> visits;
        std::vector<std::string> history;
        std::uint64_t index;
    } cases[] = {
        {"the same page twice", {"a.html", "a.html"}, {"index.html", "a.html", "a.html"}, 3},
        {"back is tested before forward", {"a.html", "index.html"}, {"index.html", "a.html"}, 1},
        {"fragments are entries of their own", {"a.html", "a.html#part"}, {"index.html", "a.html", "a.html#part"}, 3},
        {"folders are no entries", {"a.html", ""}, {"index.html", "a.html"}, 2},
    };
    // A new manager per case gives an empty history, and index.html is then reported as its first
    // entry. In the second case the visits are index, a, index: the last one equals the entry
    // behind a, so it is a step back to 1 and not a third entry.
    for (const auto& c : cases) {
        myManager->window()->close();
        makeShownManager();
        visit("index.html");
        for (const auto& name : c.visits) {
            // An empty name stands for the language folder itself. Other names are appended to the
            // folder's URL as text, so that "#part" is parsed as a fragment and not as part of a
            // file name.
            const auto target = name.empty()
                                    ? qv::foundation::URL::fileURLWithPath(myLanguageFolder, true)
                                    : *qv::foundation::URL::URLWithString(
                                          fileURL("x").URLByDeletingLastPathComponent().absoluteString() + name);
            EXPECT_TRUE(navigate(target)) << c.name;
            finishLoad();
        }
        EXPECT_EQ(historyTexts(), c.history) << c.name;
        EXPECT_EQ(myManager->historyIndex(), c.index) << c.name;
        EXPECT_EQ(myManager->canGoBack(), c.index > 1) << c.name;
        // Index 1 of 2 entries means forward but not back; index 3 of 3 means back but not
        // forward.
        EXPECT_EQ(myManager->canGoForward(), c.index < c.history.size()) << c.name;
    }
}

TEST_F(NavigationTest, GoingBackOrForwardAtTheEndsDoesNothing) {
    myManager->goBack();
    myManager->goForward();
    // Nothing has been reported yet, so the history is empty and neither step has a target to
    // request.
    EXPECT_TRUE(modern().callsNamed("loadRequest").empty());
}

TEST_F(NavigationTest, AnchorsOpenTheirPageOrTheHomePage) {
    writePage("anchors.plist", "{ scan = (\"a.html\"); blank = (\"\"); none = (); }");
    // The manager from SetUp was made before this index existed, so a new one is needed to read
    // it.
    makeShownManager();
    const struct {
        const char* anchor;
        std::string loaded;
    } cases[] = {
        {"scan", fileURL("a.html").absoluteString() + "#scan"}, {"", fileURL("index.html").absoluteString()},
        {"missing", fileURL("index.html").absoluteString()},    {"blank", fileURL("index.html").absoluteString()},
        {"none", fileURL("index.html").absoluteString()},
    };
    // A found page gets the anchor as its fragment. An empty anchor, an unknown one, one with an
    // empty page name and one with an empty list all lead to the home page without a fragment.
    for (const auto& c : cases) {
        myManager->showHelpAnchor(c.anchor);
        EXPECT_EQ(lastRequest(), c.loaded) << c.anchor;
    }
    EXPECT_TRUE(myManager->window()->isVisible());
}

// An outside link is refused to the web view in each case below and handed on exactly once: to the
// delegate if it says that it responds, otherwise to the desktop. The single page visited first
// shows that the history stays as it was.
TEST_F(NavigationTest, OutsideLinksGoToTheDelegateOrTheDesktopAndNeverIntoTheHistory) {
    struct Delegate : QVHelpDelegate {
        bool respondsToOpenExternalURL() const override { return true; }
        void openExternalURL(const qv::foundation::URL& url) override { opened.push_back(url.absoluteString()); }
        std::vector<std::string> opened;
    };
    visit("a.html");
    EXPECT_FALSE(navigate("https://example.org/page"));
    EXPECT_EQ(myDesktop->myOpened, (std::vector<std::string>{"https://example.org/page"}));
    const auto delegate = std::make_shared<Delegate>();
    myManager->setDelegate(delegate);
    EXPECT_FALSE(navigate("mailto:someone@example.org"));
    EXPECT_EQ(delegate->opened, (std::vector<std::string>{"mailto:someone@example.org"}));
    // Still the one URL from before, so the mail link went to the delegate alone.
    EXPECT_EQ(myDesktop->myOpened.size(), 1u);
    myManager->setDelegate(std::make_shared<QVHelpDelegate>());  // one that does not answer to it
    EXPECT_FALSE(navigate("https://example.org/other"));
    EXPECT_EQ(myDesktop->myOpened.size(), 2u);
    EXPECT_EQ(historyTexts(), (std::vector<std::string>{"a.html"}));
}

// A size other than normal is sent at once, stored, and sent again when a page finishes loading,
// because a new page starts at its own size. Normal is size 12 in the script but 0 in fontSize(),
// and choosing it clears the preference instead of storing 12.
TEST_F(NavigationTest, FontSizesRunTheirScriptAndRememberTheChoice) {
    const auto defaults = qv::ui::Application::shared().userDefaults();
    myManager->setFontSizeLarge();
    EXPECT_EQ(modern().nextPendingScript(), "setFontSize(14)");
    EXPECT_EQ(defaults->integerForKey("helpfontsize"), 14);
    finishLoad();
    EXPECT_EQ(modern().callsNamed("evaluateJavaScript").back().arguments.at(0), "setFontSize(14)");
    // Cleared so that the counts below cover the normal size alone: one script when it is chosen,
    // and still one after the next load.
    modern().clearCalls();
    myManager->setFontSizeNormal();
    EXPECT_EQ(modern().callsNamed("evaluateJavaScript").size(), 1u);
    EXPECT_EQ(modern().callsNamed("evaluateJavaScript").back().arguments.at(0), "setFontSize(12)");
    EXPECT_EQ(myManager->fontSize(), 0);
    EXPECT_FALSE(defaults->integerForKey("helpfontsize"));
    finishLoad();
    EXPECT_EQ(modern().callsNamed("evaluateJavaScript").size(), 1u) << "the normal size sends nothing on loads";
}

TEST_F(NavigationTest, StoredFontSizeAppliesFromTheFirstPage) {
    // The preference is written after SetUp has already made a manager, so the window is closed
    // and a second manager made to pick it up. Its engine is a new one, so the single script found
    // below belongs to the finished load.
    ASSERT_TRUE(qv::ui::Application::shared().userDefaults()->setInteger("helpfontsize", 18));
    myManager->window()->close();
    makeShownManager();
    EXPECT_EQ(myManager->fontSize(), 18);
    finishLoad();
    const auto scripts = modern().callsNamed("evaluateJavaScript");
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(scripts.front().arguments.at(0), "setFontSize(18)");
}

}  // namespace
}  // namespace qv::help::test
