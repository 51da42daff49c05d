// The application in German: every text the sources look up has a German translation, and the
// pages the German run builds show no text outside the catalog's German side.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include <QVKit/QVAlert.h>
#include <qv/core/Bundle.h>

#include "Alerts.h"
#include "GermanCatalog.h"
#include "Localized.h"
#include "PageTemplate.h"
#include "StoragePageMarkup.h"
#include "qv/ui/Font.h"
#include "qv/ui/TextMetrics.h"

namespace qv::app {
namespace {

// The keys the sources look up: localized("..."), localizedFormat("...", ...) with adjacent
// literals joined, and the pages' {{keys}}.
std::set<std::string> keysOfSources() {
    std::set<std::string> keys;
    const std::regex call(R"re(localized(?:Format)?\(\s*((?:"(?:[^"\\]|\\.)*"\s*)+))re");
    const std::regex piece(R"re("((?:[^"\\]|\\.)*)")re");
    const std::regex marker(R"(\{\{([^}]*)\}\})");
    for (const auto& entry : std::filesystem::directory_iterator(QV_APP_SOURCE_DIR "/src")) {
        // Comments talk about the markers; code has braces of its own ("{{Root, 0}}").
        const std::string text =
            std::regex_replace(test::readWholeFile(entry.path()), std::regex(R"((^|\n)\s*//[^\n]*)"), "$1");
        for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
            std::string key;
            const std::string literals = (*it)[1];
            for (std::sregex_iterator p(literals.begin(), literals.end(), piece); p != end; ++p) key += (*p)[1];
            keys.insert(test::unescapedLiteral(key));
        }
        for (std::sregex_iterator it(text.begin(), text.end(), marker), end; it != end; ++it) {
            if (std::string((*it)[1]).find("::") == std::string::npos) keys.insert((*it)[1]);
        }
    }
    keys.erase("");
    return keys;
}

class GermanTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::useGerman();
        auto bundle = core::Bundle::bundleWithPath(QV_APP_TEST_BUNDLE);
        ASSERT_TRUE(bundle);
        core::Bundle::setMainBundle(bundle);
        ASSERT_EQ(bundle->stringTable()->language(), "de");
    }
};

TEST_F(GermanTextTest, EveryTextTheSourcesLookUpAndEveryNoticeHasAGermanTranslation) {
    // The same in both languages, or a name.
    const std::set<std::string> same = {"OK"};
    auto keys = keysOfSources();
    ASSERT_GT(keys.size(), 40u);  // the scan of the sources found them
    for (const char* key : notice::all) keys.insert(key);
    for (const char* key : {"Storage", "Reports", "Diagnostics Help"}) keys.insert(key);
    for (const auto& key : keys) {
        if (same.contains(key)) continue;
        EXPECT_NE(localized(key), key) << "no German text for \"" << key << "\"";
    }
    EXPECT_EQ(localized("en"), "de");  // the pages' and the preview's language
}

// German sentences run longer: each notice still fits the alert's one message line whole.
TEST_F(GermanTextTest, EveryGermanNoticeFitsTheAlertsMessageLine) {
    auto alert = kit::QVAlert::init();
    alert->addButtonWithTitle(localized("OK"));
    const double line = alert->messageLineWidth();
    ASSERT_GT(line, 250);
    for (const char* message : notice::all) {
        const std::string german = localized(message);
        EXPECT_LE(ui::sizeOfLine(german, ui::Font::boldSystemFont(13)).width, line) << german;
    }
}

TEST_F(GermanTextTest, TheStoragePageAndItsFrameShowOnlyGermanTexts) {
    const std::string page = pageTemplate("Storage", "storage", "scanning", storagePageBody());
    EXPECT_EQ(page.find("{{"), std::string::npos);
    const auto german = test::germanTexts();
    // Scripts and style sheets are cut out by hand: std::regex recurses once a character.
    std::string markup = page;
    for (const char* element : {"script", "style"}) {
        const std::string open = std::string("<") + element, close = std::string("</") + element + ">";
        for (std::size_t at; (at = markup.find(open)) != std::string::npos;) {
            const std::size_t end = markup.find(close, at);
            ASSERT_NE(end, std::string::npos) << element;
            markup.erase(at, end + close.size() - at);
        }
    }
    std::vector<std::string> shown;
    const std::regex textNode(R"(>([^<>]*)<)");
    const std::regex attribute(R"re((?:title|aria-label)="([^"]*)")re");
    for (const auto* pattern : {&textNode, &attribute}) {
        for (std::sregex_iterator it(markup.begin(), markup.end(), *pattern), end; it != end; ++it) {
            std::string text = (*it)[1];
            text = std::regex_replace(text, std::regex(R"(^\s+|\s+$|&#8201;%$)"), "");
            if (std::regex_search(text, std::regex("[A-Za-z]"))) shown.push_back(text);
        }
    }
    ASSERT_GT(shown.size(), 30u);
    for (const auto& text : shown) EXPECT_TRUE(german.contains(text)) << "not German: \"" << text << "\"";
    // Inside the script the texts are literals of their own.
    EXPECT_NE(page.find("\"Scannen\""), std::string::npos);
    EXPECT_NE(page.find("\"%@ scannen\""), std::string::npos);
}

}  // namespace
}  // namespace qv::app
