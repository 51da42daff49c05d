// The help viewer on the real toolkit and the real web engine: the project's help book opened,
// a link followed, back and forward by the toolbar's buttons, a search typed into the field and
// one returned to through the history, the web search handed to the desktop's default handler
// (a handler of the test that records the URL it was given), and an outside link that never
// enters the history. One manager, so one web process, serves the whole program.
#include <QVHelp/QVHelpManager.h>

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <qv/core/Bundle.h>
#include <qv/ui/Application.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "tests/display/DisplayTestSupport.h"
#include "testsupport/Files.h"
#include "testsupport/TempDirectory.h"

namespace qv::help::test {
namespace {

using qv::ui::test::waitUntil;

// The suite's setup builds an application bundle, a private desktop configuration and a recording
// URL handler in a temporary directory, then starts the toolkit and shows one manager that the
// tests use. The tests act by scripts run in the page, by real pointer and key input, or by calls
// to the manager, and wait for the outcome, because engine and desktop answer later. showsPage,
// built on evaluate, is the point where a test falls in step with the engine. The environment must
// be set before the toolkit starts and the main bundle before the manager is made; teardown lets
// go of the manager before bundle and directory.
class HelpDisplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The web engine refuses its sandbox to the super-user; only then is it turned off.
        if (geteuid() == 0) setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 1);
        ourDirectory = new qv::testsupport::TempDirectory();
        const auto& dir = *ourDirectory;
        // The desktop's default handler for web addresses and mail: a script that records.
        const auto opened = dir / "opened.txt";
        // The script appends its first argument as a line of its own, and openedURLs reads that
        // file back.
        const auto recorder = dir.write("bin/record", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened + "'\n");
        ::chmod(recorder.c_str(), 0755);
        dir.write("data/applications/qvhelp-test-handler.desktop",
                  "[Desktop Entry]\nType=Application\nName=Recorder\nNoDisplay=true\nExec=" + recorder +
                      " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;\n");
        // These defaults send web and mail addresses to the recorder instead of a real browser or
        // mail program.
        dir.write("config/mimeapps.list", "[Default Applications]\nx-scheme-handler/http=qvhelp-test-handler.desktop\n"
                                          "x-scheme-handler/https=qvhelp-test-handler.desktop\n"
                                          "x-scheme-handler/mailto=qvhelp-test-handler.desktop\n");
        // GLib reads these directories once and keeps them, so they have to be set before the
        // toolkit starts below.
        setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);

        dir.write("App/Contents/Info.plist",
                  "<plist version=\"1.0\"><dict><key>CFBundleIdentifier</key><string>org.qvsystem.helpdisplay</string>"
                  "<key>CFBundleName</key><string>QV System</string><key>CFBundleHelpBookFolder</key>"
                  "<string>QVSystem.help</string><key>CFBundleHelpBookName</key><string>org.qvsystem.help</string>"
                  "</dict></plist>");
        dir.makeDirectory("App/Contents/Resources");
        // The project's own book is linked under the folder name that the property list gives, so
        // the tests read the real pages and not a copy.
        std::filesystem::create_directory_symlink(QVHELP_BOOK_DIR, dir / "App/Contents/Resources/QVSystem.help");
        qv::core::Bundle::setMainBundle(qv::core::Bundle::bundleWithPath(dir / "App"));

        ASSERT_TRUE(qv::ui::Application::useGtkBackend());
        // Only the plain pointer is kept here. The manager lives on through the shared ourHelp,
        // and ourKeep holds it a second time until teardown.
        ourManager = QVHelpManager::init().get();
        ourKeep = ourHelp;
        ourManager->showHelp();
    }
    static void TearDownTestSuite() {
        // The pointer is null when the setup stopped early, for example because the toolkit didn't
        // start.
        if (ourManager && ourManager->window()) ourManager->window()->close();
        // Both references are dropped while the bundle and the directory still exist, since the
        // manager may still use them as it goes.
        ourKeep.reset();
        ourHelp.reset();
        ourManager = nullptr;
        qv::core::Bundle::setMainBundle(nullptr);
        delete ourDirectory;
    }

    QVHelpManager& manager() { return *ourManager; }

    // The script's result in the page shown; none when the engine gave none in time.
    std::optional<qv::core::Value> evaluate(const std::string& script) {
        // The result is shared with the callback, so an answer that comes after the time limit
        // still has somewhere to be written once this function has returned.
        auto result = std::make_shared<std::optional<qv::core::Value>>();
        manager().webview()->executeJavaScript(script, [result](const qv::core::Value& value) { *result = value; });
        if (!waitUntil([&] { return result->has_value(); }, 5000)) return std::nullopt;
        return *result;
    }
    // Waits until the page shown has finished loading and its title is title.
    bool showsPage(const std::string& title) {
        return waitUntil(
            [&] {
                // While the page is loading the script gives an empty string, which doesn't equal
                // the title waited for. The old page's title doesn't either, so this can be called
                // right after a click.
                const auto shown = evaluate("document.readyState === 'complete' ? document.title : ''");
                return shown && shown->string() && *shown->string() == title;
            },
            15000);
    }
    std::size_t resultItems() {
        const auto count = evaluate("document.querySelectorAll('ul.searchresults li').length");
        // A script that gave no answer in time counts as zero items, as does a result that is no
        // integer.
        return count && count->integer() ? static_cast<std::size_t>(*count->integer()) : 0;
    }
    // The history must have an entry, so the tests call this once a page has been shown.
    std::string lastHistoryEntry() { return manager().history().back().lastPathComponent(); }
    std::string openedURLs() {
        // Before anything was opened the file doesn't exist, and the text is then empty.
        std::ifstream file(*ourDirectory / "opened.txt");
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    void click(qv::ui::View& view) {
        auto& input = qv::ui::test::XInput::shared();
        // A failed assertion in this helper records the failure but leaves only the helper; the
        // calling test goes on.
        ASSERT_EQ(input.unavailableReason(), "");
        ASSERT_TRUE(input.click(qv::ui::test::widgetOf(view)));
    }

    static inline qv::testsupport::TempDirectory* ourDirectory = nullptr;
    static inline QVHelpManager* ourManager = nullptr;
    static inline std::shared_ptr<QVHelpManager> ourKeep;
};

// CTest runs every test in a process of its own, so each starts from the home page.
TEST_F(HelpDisplayTest, FollowsALinkThenBackAndForwardByTheToolbarButtons) {
    ASSERT_TRUE(showsPage("QV System Help"));
    ASSERT_TRUE(manager().window()->isVisible());
    // The later positions are compared with this one, so the test doesn't depend on where the home
    // page stands in the history.
    const auto start = manager().historyIndex();
    // The final "true" gives the script a value of its own, as click() returns none.
    ASSERT_TRUE(evaluate("document.querySelector('a[href=\"scanner.html\"]').click(); true"));
    ASSERT_TRUE(showsPage("The storage scanner"));
    EXPECT_EQ(manager().historyIndex(), start + 1);
    EXPECT_EQ(lastHistoryEntry(), "scanner.html");

    // The page's title can be there before the button is enabled, and a click on a disabled button
    // would do nothing.
    ASSERT_TRUE(waitUntil([&] { return manager().goBackButton()->isEnabled(); }));
    click(*manager().goBackButton());
    ASSERT_TRUE(showsPage("QV System Help"));
    EXPECT_EQ(manager().historyIndex(), start);
    ASSERT_TRUE(waitUntil([&] { return manager().goForwardButton()->isEnabled(); }));
    click(*manager().goForwardButton());
    ASSERT_TRUE(showsPage("The storage scanner"));
    EXPECT_EQ(manager().historyIndex(), start + 1);
    // The history is as long as the index is high: going back and forward moved through the
    // entries and added none.
    EXPECT_EQ(manager().history().size(), start + 1);
}

TEST_F(HelpDisplayTest, TitleBarNamesTheBook) {
    ASSERT_TRUE(showsPage("QV System Help"));
    // The toolkit's own window is asked here, so the title must have got past the manager's window
    // object.
    const char* title = gtk_window_get_title(qv::ui::test::gtkWindowOf(*manager().window()));
    EXPECT_STREQ(title ? title : "", "QV System Help");
}

TEST_F(HelpDisplayTest, SearchTypedIntoTheFieldAndReturnedToThroughTheHistory) {
    ASSERT_TRUE(showsPage("QV System Help"));
    const auto start = manager().historyIndex();
    // The click puts the keyboard focus in the field; without it the keys would go elsewhere.
    click(*manager().searchField());
    auto& input = qv::ui::test::XInput::shared();
    // For small Latin letters the X key symbol has the same number as the ASCII character, so the
    // character can be passed as it is.
    for (const char c : std::string("protocol")) ASSERT_TRUE(input.pressKey(static_cast<unsigned long>(c)));
    ASSERT_TRUE(input.pressKey(GDK_KEY_Return));
    ASSERT_TRUE(showsPage("Search results"));
    EXPECT_EQ(manager().currentSearch(), "protocol");
    EXPECT_EQ(lastHistoryEntry(), "search-protocol");
    EXPECT_EQ(manager().historyIndex(), start + 1) << "the results page itself is no entry";
    EXPECT_EQ(resultItems(), manager().findMatches("protocol").size());
    // At least two matches are required so that the comparison above can't pass with zero on both
    // sides.
    EXPECT_GE(resultItems(), 2u);
    EXPECT_FALSE(manager().canShare());

    manager().goBack();
    ASSERT_TRUE(showsPage("QV System Help"));
    // Emptied so that the term can come back only from the history entry.
    manager().searchField()->setStringValue("");
    manager().goForward();
    ASSERT_TRUE(showsPage("Search results"));
    EXPECT_EQ(manager().searchField()->stringValue(), "protocol");
    EXPECT_EQ(manager().historyIndex(), start + 1);
    EXPECT_EQ(resultItems(), manager().findMatches("protocol").size());
}

TEST_F(HelpDisplayTest, WebSearchReachesTheDefaultHandler) {
    ASSERT_TRUE(showsPage("QV System Help"));
    manager().searchField()->setStringValue("protocol");
    // The search is started by a direct call; typing it is covered by the test before.
    manager().performSearch(*manager().searchField());
    ASSERT_TRUE(showsPage("Search results"));
    ASSERT_TRUE(evaluate("document.getElementById('searchweblink').click(); true"));
    EXPECT_TRUE(waitUntil(
        [&] {
            // The line break that the recorder adds is part of the text looked for, so the address
            // must end right there with nothing after it.
            return openedURLs().find("https://www.google.com/search?q=%22protocol%22%20QV%20System%20linux\n") !=
                   std::string::npos;
        },
        10000))
        << openedURLs();
    EXPECT_TRUE(showsPage("Search results")) << "the results page stays";
}

TEST_F(HelpDisplayTest, OutsideLinkNeverEntersTheHistory) {
    ASSERT_TRUE(showsPage("QV System Help"));
    manager().showHelpFile("viewer.html");
    ASSERT_TRUE(showsPage("Using this help viewer"));
    // Counted once the page is on show, so its own entry is included and any later growth would be
    // due to the link.
    const auto entries = manager().history().size();
    ASSERT_TRUE(evaluate("document.querySelector('a[href^=\"https:\"]').click(); true"));
    EXPECT_TRUE(waitUntil(
        [&] { return openedURLs().find("https://www.gnu.org/software/libc/\n") != std::string::npos; }, 10000))
        << openedURLs();
    // The recorder has had the address by now, so the click was handled in full before the history
    // is compared.
    EXPECT_EQ(manager().history().size(), entries);
    EXPECT_EQ(lastHistoryEntry(), "viewer.html");
    EXPECT_TRUE(showsPage("Using this help viewer"));
}

}  // namespace
}  // namespace qv::help::test
