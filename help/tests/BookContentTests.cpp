// The project's own help book as built: every indexed page is read, every anchor leads to a
// page that carries it, the results template has what the viewer and its pages need, and both
// languages hold the same pages.
#include <QVHelp/QVHelpManager.h>

#include <gtest/gtest.h>

#include <qv/core/Bundle.h>
#include <qv/core/PropertyList.h>

#include <filesystem>
#include <set>

#include "testsupport/Files.h"
#include "testsupport/RunProgram.h"
#include "testsupport/TempDirectory.h"

namespace qv::help::test {
namespace {

// Sets up an application folder in a temporary directory whose help book is a link to the built
// one, and makes it the main bundle, where each test's manager finds the book. Some checks go
// through the manager, others read the book's files directly by way of language().
class BookContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // What the viewer keeps between runs goes under the test's folder, never the user's.
        setenv("XDG_CACHE_HOME", (myDirectory / "cache").c_str(), 1);
        // The value of CFBundleHelpBookFolder must equal the name of the link made below, or the
        // bundle points to a book that is not there.
        myDirectory.write("App/Contents/Info.plist",
                          "<plist version=\"1.0\"><dict><key>CFBundleName</key><string>QV System</string>"
                          "<key>CFBundleHelpBookFolder</key><string>QVSystem.help</string></dict></plist>");
        myDirectory.makeDirectory("App/Contents/Resources");
        std::filesystem::create_directory_symlink(QVHELP_BOOK_DIR,
                                                  myDirectory / "App/Contents/Resources/QVSystem.help");
        // Comes last, once the property list and the link exist.
        qv::core::Bundle::setMainBundle(qv::core::Bundle::bundleWithPath(myDirectory / "App"));
    }
    // Lets go of the manager in ourHelp and then of the main bundle, so that neither outlives the
    // temporary directory, which is removed with the fixture after this.
    void TearDown() override {
        ourHelp.reset();
        qv::core::Bundle::setMainBundle(nullptr);
    }
    // Goes to the book's own directory, not through the link, so both languages can be read
    // whichever one the manager has chosen. An empty file name gives the language folder itself.
    static std::string language(const std::string& folder, const std::string& file) {
        return std::string(QVHELP_BOOK_DIR) + "/Contents/Resources/" + folder + "/" + file;
    }
    qv::testsupport::TempDirectory myDirectory;
};

// Holds the indexed search against the plain scan, which serves as the reference: for each term
// both must return equal results. The terms are fixed ones, with single letters, umlauts, capitals
// and a space, plus words cut from the pages.
TEST_F(BookContentTest, IndexedSearchFindsWhatTheScanFindsForEveryWordOfTheBook) {
    const auto manager = QVHelpManager::init();
    std::set<std::string> terms = {"a", "e", "é", "ü", "s", "sc", "ng", "zz", "übersicht", "DISK", "proto col"};
    for (const auto& [path, entry] : manager->helpFiles()) {
        const auto& text = *entry->at("text").string();
        for (std::size_t start = 0; start < text.size();) {
            auto end = text.find_first_of(" \n", start);
            if (end == std::string::npos) end = text.size();
            // Two separators in a row give an empty span, which is skipped.
            if (end > start) {
                terms.insert(text.substr(start, end - start));
                // A second term runs up to six bytes past the word, so that matches across word
                // borders are tried too: at the start of "light or dark" the word ends at 5 and
                // the term is "light or da". Bytes are counted, so the cut can split a UTF-8
                // character, and both searches must agree even then.
                terms.insert(text.substr(start, std::min<std::size_t>(end + 6, text.size()) - start));
            }
            start = end + 1;
        }
    }
    // Guards against an empty pass: if no page text were read, only the eleven fixed terms would
    // be left.
    ASSERT_GE(terms.size(), 200u);
    for (const auto& term : terms) EXPECT_EQ(manager->findMatches(term), manager->scanMatches(term)) << term;
}

// The index maps each anchor to a list whose first element is a page path relative to the language
// folder. That page must carry the anchor as an id in both languages, although the manager reads
// only one. The page count is fixed, so adding a page means changing it here and in the two tests
// below that expect 7.
TEST_F(BookContentTest, EveryPageIndexedAndEveryAnchorOnItsPage) {
    const auto manager = QVHelpManager::init();
    EXPECT_EQ(manager->helpFiles().size(), 7u);
    ASSERT_TRUE(manager->helpIndex() && manager->helpIndex()->dictionary());
    for (const auto& [anchor, pages] : *manager->helpIndex()->dictionary()) {
        ASSERT_TRUE(pages.at(0) && pages.at(0)->string()) << anchor;
        for (const auto* folder : {"en.lproj", "de.lproj"}) {
            const auto page = qv::testsupport::readFile(language(folder, *pages.at(0)->string()));
            EXPECT_NE(page.find("id=\"" + anchor + "\""), std::string::npos) << folder << " " << anchor;
        }
    }
    // Samples from the pages' text: single words, a number and a phrase with spaces.
    for (const auto& term : {"cancel", "512", "light or dark", "resume"}) {
        EXPECT_FALSE(manager->findMatches(term).empty()) << term;
    }
}

// Checks the names shared by the template, the page script and the viewer, which no compiler
// compares. Each placeholder must appear exactly as written, with nothing between its tags.
TEST_F(BookContentTest, ResultsTemplateAndPageScript) {
    const auto manager = QVHelpManager::init();
    manager->loadSearchResultsTemplate();
    ASSERT_TRUE(manager->searchResultsTemplate());
    for (const auto* placeholder : {"<searchresultsheader></searchresultsheader>", "<searchresults></searchresults>",
                                    "<showall></showall>", "<searchweb></searchweb>"}) {
        EXPECT_NE(manager->searchResultsTemplate()->find(placeholder), std::string::npos) << placeholder;
    }
    // The word "the" is expected on all seven pages, so the number in the header equals the page
    // count. The missing opening tag shows that the placeholder was replaced.
    const auto page = manager->resultsPage(manager->findMatches("the"));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->find("<searchresults>"), std::string::npos);
    EXPECT_NE(page->find("(7 results)"), std::string::npos);
    const auto script = qv::testsupport::readFile(std::string(QVHELP_BOOK_DIR) + "/Contents/Resources/shrd/help.js");
    // "help" and "preview" are the names under which setup() registers its handlers; renaming one
    // on either side alone would cut the page off from the viewer.
    for (const auto* function : {"function setFontSize(", "function showall(", "function searchweb(",
                                 "messageHandlers[name]", "postToViewer(\"help\"", "postToViewer(\"preview\""}) {
        EXPECT_NE(script.find(function), std::string::npos) << function;
    }
    EXPECT_TRUE(std::filesystem::exists(std::string(QVHELP_BOOK_DIR) + "/Contents/Resources/shrd/icon.png"));
}

// Walks the English folder with its subfolders and looks up each relative path in the German one.
TEST_F(BookContentTest, BothLanguagesHoldTheSamePages) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(language("en.lproj", ""))) {
        const auto relative = std::filesystem::relative(entry.path(), language("en.lproj", "")).string();
        EXPECT_TRUE(std::filesystem::exists(language("de.lproj", relative))) << relative;
    }
}

// The language folder comes from the library's own table: a German user gets de.lproj and the
// German texts, anyone else the English ones.
TEST_F(BookContentTest, LanguageFolderFollowsTheLibrarysTable) {
    // The expected output has three parts divided by bars: the language folder, a translated text
    // and a number, which is the same in both languages.
    const struct {
        const char* lang;
        const char* output;
    } cases[] = {
        {"LANG=de_DE.UTF-8", "de.lproj|keine Treffer|7\n"},
        {"LANG=C", "en.lproj|no results|7\n"},
    };
    for (const auto& c : cases) {
        // The probe runs as a process of its own, so each case starts with a fresh locale. LC_ALL,
        // LC_MESSAGES and LANGUAGE take precedence over LANG when messages are chosen, so they are
        // dealt with here as well.
        const auto result = qv::testsupport::runProgram({QVHELP_LANGUAGE_PROBE, myDirectory / "App"},
                                                        {c.lang, "LC_ALL", "LC_MESSAGES", "LANGUAGE"});
        EXPECT_EQ(result.exitStatus, 0) << result.standardError;
        EXPECT_EQ(result.standardOutput, c.output) << c.lang;
    }
}

}  // namespace
}  // namespace qv::help::test
