// The application run in German (LANG=de_DE.UTF-8): its pages, statuses and alerts show the
// German catalog's texts only, apart from names (folders, mount points).
#include "Alerts.h"
#include "AppFixture.h"
#include "GermanCatalog.h"
#include "Localized.h"
#include "support/MainLoop.h"
#include "testsupport/TempDirectory.h"

#include <regex>
#include <sstream>

namespace qv::app::test {
namespace {

class GermanRunTest : public AppTest {
protected:
    static void SetUpTestSuite() {
        useGerman();
        AppTest::SetUpTestSuite();
    }

    // Every text the page shows: its text nodes outside scripts, styles and hidden state, the
    // titles and labels of its elements, and its title. Parts that show names are left out, and the
    // status, which the test reads by itself.
    std::vector<std::string> shownTexts(kit::QVWebView& view) {
        const std::string joined = evaluate(view, R"((function () {
          var names = '#tree-space, #crumbs, #volumes tbody, #comparison tbody, select, #picture g, #selection, input, #status';
          var out = [document.title];
          var walk = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
          while (walk.nextNode()) {
            var parent = walk.currentNode.parentElement;
            if (parent.closest('script, style, [hidden]') || parent.closest(names)) continue;
            out.push(walk.currentNode.data.trim());
          }
          document.querySelectorAll('[title], [aria-label]').forEach(function (e) {
            if (e.closest(names)) return;
            out.push((e.getAttribute('title') || '').trim(), (e.getAttribute('aria-label') || '').trim());
          });
          return out.join('\n');
        })())");
        std::vector<std::string> texts;
        std::istringstream lines(joined);
        for (std::string line; std::getline(lines, line);) {
            if (std::regex_search(line, std::regex("[A-Za-z]"))) texts.push_back(line);
        }
        return texts;
    }

    void expectGerman(kit::QVWebView& view, const char* page) {
        const auto german = germanTexts();
        const auto shown = shownTexts(view);
        EXPECT_GT(shown.size(), 8u) << page;
        for (const auto& text : shown) EXPECT_TRUE(german.contains(text)) << page << ": not German: \"" << text << "\"";
    }

    testsupport::TempDirectory myTree;
};

TEST_F(GermanRunTest, BothPagesTheirStatusesAndAnAlertAreInGerman) {
    auto& storage = *myWindow->storage().view();
    auto& reports = *myWindow->reports().view();
    // The fixture has waited for the German status already.
    EXPECT_EQ(evaluate(storage, "document.getElementById('status').textContent"),
              "Wählen Sie einen Ordner zum Scannen.");
    expectGerman(storage, "Storage");
    ASSERT_TRUE(pageShows(reports, "document.getElementById('report-status').textContent",
                          "Wählen Sie den Ordner mit Ihren Berichten."));
    expectGerman(reports, "Reports");
    EXPECT_EQ(evaluate(storage, "document.documentElement.lang"), "de");

    // A scan's end and a refused folder, as the user sees them.
    myTree.makeFile("a/b.dat", 64 * 1024);
    startScan(myTree.path());
    EXPECT_TRUE(pageShows(storage,
                          "/^Fertig: \\d+ Ordner mit Daten, .+\\.$/.test(document.getElementById('status').textContent)"
                          " ? 'yes' : document.getElementById('status').textContent",
                          "yes"));
    EXPECT_EQ(evaluate(storage, "document.querySelector('#volumes tbody button') ? "
                                "document.querySelector('#volumes tbody button').textContent : 'Scannen'"),
              "Scannen");
    expectGerman(storage, "Storage after a scan");
    startScan(myTree.path() + "/missing");
    ASSERT_TRUE(web::testing::runUntil([&] { return !myAlerts->shown().empty(); }));
    EXPECT_EQ(myAlerts->shown().back().message, "Dieser Ordner ist nicht lesbar.");
}

}  // namespace
}  // namespace qv::app::test
