// The Help menu and context help end to end, on the project's real help book: the menu's first
// entry opens the home page, a page's help button opens its anchor, and a search committed in
// the toolbar's field lists the matching pages in the menu, one of which then opens.
#include "AppFixture.h"
#include "support/MainLoop.h"

namespace qv::app::test {
namespace {

using web::testing::runUntil;

class HelpMenuTest : public AppTest {
protected:
    void TearDown() override {
        if (const auto& window = help().manager()->window()) window->close();
        AppTest::TearDown();
    }
    HelpMenu& help() { return myWindow->help(); }
    // The page the help viewer went to last, as "file#fragment".
    std::string shownPage() {
        const auto& history = help().manager()->history();
        if (history.empty()) return "";
        return history.back().lastPathComponent() + "#" + history.back().fragment().value_or("");
    }
    std::vector<std::string> menuTitles() {
        std::vector<std::string> titles;
        for (const auto& item : help().menu()->items()) titles.push_back(item->title());
        return titles;
    }
};

TEST_F(HelpMenuTest, TheMenuOpensTheHomePageAndEveryPageItsAnchor) {
    ASSERT_EQ(menuTitles(), (std::vector<std::string>{"Help", HelpMenu::HomeTitle}));
    ASSERT_TRUE(help().menu()->performActionForItemAtIndex(1));
    ASSERT_TRUE(runUntil([&] { return shownPage() == "index.html#"; })) << shownPage();
    ASSERT_TRUE(help().manager()->window());
    EXPECT_TRUE(help().manager()->window()->isVisible());

    const struct {
        const char* page;
        const char* shows;
    } pages[] = {{"storage", "scanner.html#scanning"}, {"reports", "previews.html#contents"}};
    for (const auto& p : pages) {
        myWindow->showPage(p.page);
        kit::QVWebView& view =
            p.page == std::string("storage") ? *myWindow->storage().view() : *myWindow->reports().view();
        ASSERT_TRUE(waitForSteadyPage(view));
        click(view, "context-help");
        EXPECT_TRUE(runUntil([&] { return shownPage() == p.shows; })) << p.page << ": " << shownPage();
    }
}

TEST_F(HelpMenuTest, ASearchListsTheMatchingPagesInTheMenu) {
    help().searchField()->setStringValue("cancel");
    help().searchField()->userDidCommit();
    ASSERT_TRUE(runUntil([&] { return menuTitles().size() > 2; }));
    const auto titles = menuTitles();
    const auto scanner = std::find(titles.begin(), titles.end(), "The storage scanner");
    ASSERT_NE(scanner, titles.end()) << ::testing::PrintToString(titles);
    ASSERT_TRUE(help().menu()->performActionForItemAtIndex(static_cast<std::size_t>(scanner - titles.begin())));
    EXPECT_TRUE(runUntil([&] { return shownPage() == "scanner.html#"; })) << shownPage();

    help().searchField()->setStringValue("qqxzzy");
    help().searchField()->userDidCommit();
    ASSERT_TRUE(runUntil([&] { return menuTitles().size() == 3; }));
    EXPECT_EQ(menuTitles()[2], "No help topics for \u201cqqxzzy\u201d");
    EXPECT_FALSE(help().menu()->items()[2]->isEnabled());
}

}  // namespace
}  // namespace qv::app::test
