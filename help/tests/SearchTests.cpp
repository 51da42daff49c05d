// Search URLs, matching that ignores case and accents, the results page, the web-search hand-off
// and the Help menu's search.
#include "HelpFixture.h"

#include <qv/ui/HeadlessDriver.h>

namespace qv::help::test {
namespace {

// The tests search a small book whose words are spread over its pages so that the number of
// matches for a term is known beforehand. Some call the manager directly, passing what findMatches
// returns to resultsPage. The others show the window and play the web engine's part: navigate asks
// whether a URL may load, finishLoad ends the load, and the recorded engine calls tell what the
// manager sent. A search URL is refused there and answered with generated HTML, which then loads
// under a base URL of its own. The pages and their index are written before the manager is made.
std::size_t occurrences(const std::string& text, std::string_view part) {
    std::size_t count = 0;
    // The search resumes after the part just found, so overlapping hits count once. The part must
    // not be empty, or the position would stay the same and the loop would not end.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

class SearchTest : public HelpTest {
protected:
    void SetUp() override {
        HelpTest::SetUp();
        // Page i holds "every" always, "seven" for i ≤ 7, "six" for i ≤ 6 and "single" for i = 1.
        std::string index;
        // The loop gives "single" 1 match, "six" 6, "seven" 7 and "every" 9, which puts terms on
        // both sides of the six items the results page shows before it hides the rest.
        for (int i = 1; i <= 9; ++i) {
            std::string body = "<p>every</p>";
            if (i <= 7) body += "<p>seven</p>";
            if (i <= 6) body += "<p>six</p>";
            if (i == 1) body += "<p>single</p>";
            writePage("p" + std::to_string(i) + ".html", body);
            // An index entry is a title line, a description line and the page's file name, closed
            // by a blank line.
            index += "Title: Page " + std::to_string(i) + "\nDescr: About " + std::to_string(i) + "\np" +
                     std::to_string(i) + ".html\n\n";
        }
        // C3 A9 is the UTF-8 form of é as one code point. The letter and the space that follow the
        // escapes are no hex digits, so they don't run into them.
        writePage("accents.html", "<p>The R\xC3\xA9sum\xC3\xA9 of the storage scanner</p>");
        index += "Title: Accents\nDescr: Marks\naccents.html\n\n";
        writePage("files.txt", index);
    }
};

TEST_F(SearchTest, ResultsPageFromTheTemplateToTheByte) {
    const auto manager = makeManager();
    const auto page = manager->resultsPage(manager->findMatches("single"));
    ASSERT_TRUE(page);
    EXPECT_EQ(*page, "<html><body><div class=\"searchresultsheader\"><h2>Test Help<span class=\"resultcount\">(1 "
                     "result)</span></h2></div>|<ul class=\"searchresults\">\n<li>\n<a href=\"" +
                         fileURL("p1.html").absoluteString() +
                         "\"><img src=\"../../shrd/icon.png\" alt=\"Icon\" class=\"applogo\"><div><p><strong>Page "
                         "1</strong></p><p>About 1</p></div></a></li></ul>||<p id=\"searchweblink\" "
                         "onclick=\"searchweb()\">Search the web for more results<span></span></p></body></html>");
}

TEST_F(SearchTest, ResultCountsMoreItemsAndShowAll) {
    const auto manager = makeManager();
    // The empty term stands for a rule of its own: it finds nothing, rather than every page.
    const struct {
        const char* term;
        std::size_t items;
        std::size_t more;
        bool showAll;
        const char* count;
    } cases[] = {
        {"nothing like it", 0, 0, false, "(no results)"},
        {"single", 1, 0, false, "(1 result)"},
        {"six", 6, 0, false, "(6 results)"},
        {"seven", 7, 1, true, "(7 results)"},
        {"every", 9, 3, true, "(9 results)"},
        {"", 0, 0, false, "(no results)"},
    };
    for (const auto& c : cases) {
        const auto page = manager->resultsPage(manager->findMatches(c.term));
        ASSERT_TRUE(page) << c.term;
        // "<li" is also the start of the hidden items' tag, so items counts both kinds: "every"
        // has 9, of which 3 are marked "more" and 6 are plain.
        EXPECT_EQ(occurrences(*page, "<li"), c.items) << c.term;
        EXPECT_EQ(occurrences(*page, "<li class=\"more\">"), c.more) << c.term;
        EXPECT_EQ(page->find("<p id=\"showalllink\" onclick=\"showall()\">Show all<span></span></p><hr "
                             "class=\"searchresults\">") != std::string::npos,
                  c.showAll)
            << c.term;
        EXPECT_NE(page->find(c.count), std::string::npos) << c.term;
        // The web-search link is there with and without matches.
        EXPECT_EQ(occurrences(*page, "searchweblink"), 1u) << c.term;
    }
}

TEST_F(SearchTest, MatchingIgnoresCaseAndAccentsButNotOrderOrSpacing) {
    const auto manager = makeManager();
    // The first three terms are one word spelled three ways: without accents, in capitals with É
    // as C3 89, and with a plain e followed by the combining accent CC 81. The last two change the
    // order of the words and double the space.
    const struct {
        const char* term;
        bool found;
    } cases[] = {
        {"resume", true},          {"R\xC3\x89SUM\xC3\x89", true}, {"Re\xCC\x81sume\xCC\x81", true},
        {"storage scanner", true}, {"scanner storage", false},     {"storage  scanner", false},
    };
    for (const auto& c : cases) {
        const auto matches = manager->findMatches(c.term);
        ASSERT_LE(matches.size(), 1u) << c.term;
        // The size is tested first, so front() isn't called on an empty list.
        EXPECT_EQ(matches.size() == 1 && matches.front()->at("path").string()->ends_with("accents.html"), c.found)
            << c.term;
    }
    // Pages 1 to 7 do hold both words, but in separate paragraphs. The paragraph break is a line
    // break in the searched text, so a space between the words doesn't match it and the next
    // term's "\n" does.
    EXPECT_TRUE(manager->findMatches("every seven").empty()) << "texts of two pages never join";
    EXPECT_TRUE(manager->findMatches("every\nseven").size() == 7u) << "block elements break lines";
    const auto every = manager->findMatches("EVERY");
    EXPECT_EQ(every.size(), 9u);
    EXPECT_EQ(every.front(), manager->helpFiles().at(page("p1.html"))) << "matches are the table's own entries";
}

TEST_F(SearchTest, SearchFromTheFieldGoesThroughTheHistory) {
    makeShownManager();
    ASSERT_TRUE(navigate(fileURL("index.html")));
    finishLoad();
    qv::ui::HeadlessDriver::commitSearch(*myManager->searchField(), "seven");
    const auto url = *myManager->searchURL("seven");
    // Committing the field doesn't show results by itself; it asks the engine to load the search
    // URL, and the manager answers when that navigation comes back to it.
    EXPECT_EQ(modern().callsNamed("loadRequest").back().arguments.at(0), url.absoluteString());
    EXPECT_FALSE(navigate(url)) << "the search URL is answered, not loaded";
    EXPECT_NE(lastHTML().find("(7 results)"), std::string::npos);
    EXPECT_EQ(modern().callsNamed("loadHTMLString").back().arguments.at(1),
              qv::foundation::URL::fileURLWithPath(myLanguageFolder + "/search/", true).absoluteString());
    // The generated HTML loads under the search folder's URL, which comes through the same
    // navigation check. Refusing it as well would keep the results from being shown.
    EXPECT_TRUE(navigate(modern().callsNamed("loadHTMLString").back().arguments.at(1))) << "the results page loads";
    finishLoad();
    // The results page's own base URL adds no entry; the search URL stands for it.
    EXPECT_EQ(historyTexts(), (std::vector<std::string>{"index.html", "search-seven"}));
    EXPECT_TRUE(myManager->canGoBack());
    EXPECT_FALSE(myManager->canShare());

    // Back to the page, then forward again to the search: the term comes back into the field.
    ASSERT_TRUE(navigate(fileURL("index.html")));
    finishLoad();
    EXPECT_TRUE(myManager->canShare());
    // The field is emptied so that the term found in it below must have come from the history.
    myManager->searchField()->setStringValue("");
    myManager->goForward();
    EXPECT_FALSE(navigate(modern().callsNamed("loadRequest").back().arguments.at(0)));
    EXPECT_EQ(myManager->searchField()->stringValue(), "seven");
    // The index counts from one, so 2 is the last of the two entries: going back to the page and
    // forward again added none.
    EXPECT_EQ(myManager->historyIndex(), 2u);
    EXPECT_NE(lastHTML().find("(7 results)"), std::string::npos);
}

TEST_F(SearchTest, TermWithASeparatorIsOneSearchOfTheWholeTerm) {
    makeShownManager();
    const auto url = *myManager->searchURL("input/output");
    // The slash is escaped as %2F, which keeps the term in one path component. A bare slash would
    // leave "output" as the last component and lose the rest.
    EXPECT_EQ(url.lastPathComponent(), "search-input%2Foutput");
    EXPECT_EQ(url.URLByDeletingLastPathComponent(), fileURL("x").URLByDeletingLastPathComponent());
    EXPECT_FALSE(navigate(url));
    EXPECT_EQ(myManager->currentSearch(), "input/output");
    EXPECT_EQ(historyTexts().back(), "search-input%2Foutput");
    // A search URL a page links to in a sub-folder of the book is still a search of its last
    // component.
    EXPECT_FALSE(navigate(fileURL("sub/search-single")));
    EXPECT_EQ(myManager->currentSearch(), "single");
}

TEST_F(SearchTest, WebSearchTriesTheServicesInOrderWithTheQueryEscaped) {
    makeShownManager();
    modern().fireDidCommitNavigation();
    qv::ui::HeadlessDriver::commitSearch(*myManager->searchField(), "a&b #1");
    // The desktop records an address before refusing it, so refused attempts are in the list too.
    // With two hosts refused, the third service's first address is taken and the list ends at
    // five.
    myDesktop->myRefusedHosts = {"www.google.com", "duckduckgo.com"};
    EXPECT_TRUE(modern().postScriptMessage("help", "null"));
    // The term is quoted, then followed by the title and the platform. Quotes become %22, &
    // becomes %26, # becomes %23 and spaces %20, so that & and # can't end the query early.
    EXPECT_EQ(myDesktop->myOpened, (std::vector<std::string>{
                                       // localized title first, then the unlocalized one, for each engine in turn
                                       "https://www.google.com/search?q=%22a%26b%20%231%22%20TestApp%20linux",
                                       "https://www.google.com/search?q=%22a%26b%20%231%22%20TestApp%20linux",
                                       "https://duckduckgo.com/?q=%22a%26b%20%231%22%20TestApp%20linux",
                                       "https://duckduckgo.com/?q=%22a%26b%20%231%22%20TestApp%20linux",
                                       "https://www.bing.com/search?q=%22a%26b%20%231%22%20TestApp%20linux",
                                   }));
    // The desktop's list keeps growing, so it is emptied before the second count.
    myDesktop->myOpened.clear();
    myDesktop->myRefusedHosts = {"www.google.com", "duckduckgo.com", "www.bing.com", "search.yahoo.com"};
    myManager->performWebSearch();
    // Four services with two titles give 4 × 2 = 8 attempts.
    EXPECT_EQ(myDesktop->myOpened.size(), 8u) << "every service tried twice, nothing else happens";
}

TEST_F(SearchTest, HelpMenuSearchGivesEveryMatchAndOpensOne) {
    const auto manager = makeManager();
    std::vector<QVHelpFileEntry> items;
    // The 2 passed here doesn't cut the list: all nine matches arrive. They must arrive before the
    // call returns, as items is read right after it.
    manager->searchForItemsWithSearchString("every", 2,
                                            [&](const std::vector<QVHelpFileEntry>& found) { items = found; });
    ASSERT_EQ(items.size(), 9u);
    EXPECT_EQ(manager->localizedTitlesForItem(items.front()), (std::vector<std::string>{"Page 1"}));
    // No window was set up before this; performing the action has to build and show it.
    manager->performActionForItem(items.front());
    ASSERT_TRUE(manager->window());
    EXPECT_TRUE(manager->window()->isVisible());
    EXPECT_EQ(modern().callsNamed("loadRequest").back().arguments.at(0), fileURL("p1.html").absoluteString());
    // Opening an item goes to its page directly and leaves no search behind.
    EXPECT_EQ(manager->currentSearch(), "");
}

TEST_F(SearchTest, HelpMenuTitlesAreTextWithReferencesDecodedOnce) {
    // Tags go before references are decoded, or the "<tag>" made from "&lt;tag&gt;" would be
    // dropped too. A single pass turns "&amp;amp;" into "&amp;" and stops there. The numeric cases
    // cover hexadecimal and decimal: 9731 is 2603 in hexadecimal.
    const struct {
        const char* title;
        const char* shown;
    } cases[] = {
        {"The scanner&rsquo;s output protocol", "The scanner\u2019s output protocol"},
        {"Fish &amp;amp; chips", "Fish &amp; chips"},
        {"&#x263A; and &#9731;", "\u263A and \u2603"},
        {"<em>Big</em> &lt;tag&gt;", "Big <tag>"},
        {"Plain", "Plain"},
    };
    std::string index;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        writePage("t" + std::to_string(i) + ".html", "<p>titled page</p>");
        index += std::string("Title: ") + cases[i].title + "\nDescr: D\nt" + std::to_string(i) + ".html\n\n";
    }
    // This index takes the place of the fixture's, so it must be written before the manager is
    // made.
    myDirectory.write("App/Contents/Resources/Test.help/Contents/Resources/en.lproj/files.txt", index);
    const auto manager = makeShownManager();
    std::vector<QVHelpFileEntry> items;
    manager->searchForItemsWithSearchString("titled", 0, [&](const auto& found) { items = found; });
    ASSERT_EQ(items.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Items are paired with cases by position, which relies on the matches coming in the order
        // of the index.
        EXPECT_EQ(manager->localizedTitlesForItem(items[i]), std::vector<std::string>{cases[i].shown}) << cases[i].title;
    }
    // The results page keeps the index's own markup.
    manager->showMatches(items);
    EXPECT_NE(lastHTML().find("The scanner&rsquo;s output protocol"), std::string::npos);
}

}  // namespace
}  // namespace qv::help::test
