/*
 * Lays out a complete small help book on disk before each test, points the process-wide state
 * (main bundle, engine provider, user defaults, cache variable) at it, and undoes that afterwards.
 * A test adds its own pages first and then makes a manager, which starts from the book on disk and
 * is given the recording desktop. From there the test plays the engine's part, asking for
 * navigation decisions or reporting finished loads on the newest scripted engine. Results are read
 * back from the manager's history, the engine's recorded calls and the URLs the desktop kept.
 */
#include "HelpFixture.h"

#include <cstdlib>

#include <qv/core/Bundle.h>
#include <qv/foundation/MainQueue.h>
#include <qv/foundation/UserDefaults.h>
#include <qv/ui/Application.h>
#include <qv/ui/HeadlessDriver.h>

namespace qv::help::test {

// The URL is recorded before refusal is decided, so a refused one still shows in myOpened. A URL
// without a host is looked up as "", which is refused only when a test has put "" in the set.
bool RecordingDesktop::openURL(const qv::foundation::URL& url) {
    myOpened.push_back(url.absoluteString());
    return !myRefusedHosts.contains(url.host().value_or(""));
}

namespace {

constexpr std::string_view appInfo = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>CFBundleIdentifier</key><string>org.qvsystem.helptest</string>
<key>CFBundleName</key><string>TestApp</string>
<key>CFBundleHelpBookFolder</key><string>Test.help</string>
<key>CFBundleHelpBookName</key><string>org.qvsystem.helptest.help</string>
</dict></plist>)";

// These names must agree with what is written under en.lproj: SetUp writes search/results.html,
// while files.txt is left to the tests that need an index.
constexpr std::string_view bookInfo = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>QVHelpHelpIndex</key><string>anchors.plist</string>
<key>QVHelpHelpFiles</key><string>files.txt</string>
<key>QVHelpSearchResults</key><string>search/results.html</string>
<key>HPDBookTitle</key><string>Test Help</string>
<key>HPDBookIconPath</key><string>shrd/icon.png</string>
</dict></plist>)";

}  // namespace

void HelpTest::SetUp() {
    // The book's texts are kept under the test's own folder, never the user's.
    const char* cache = std::getenv("XDG_CACHE_HOME");
    // Copied at once, because the setenv below may invalidate the pointer. No value means the
    // variable was unset, which TearDown restores differently from an empty one.
    mySavedCacheHome = cache ? std::optional<std::string>(cache) : std::nullopt;
    ::setenv("XDG_CACHE_HOME", (myDirectory / "cache").c_str(), 1);
    // A failure here ends SetUp early; the test body is then skipped but TearDown still runs, so
    // it has to cope with a null myManager.
    ASSERT_TRUE(qv::ui::HeadlessDriver::install());
    qv::ui::HeadlessDriver::setMainScreen(qv::ui::Screen({0, 0, 1440, 900}, {0, 0, 1440, 900}, 1));
    myProvider = qv::web::scripted::ScriptedEngineProvider::install();
    qv::ui::Application::shared().setUserDefaults(qv::foundation::UserDefaults::withFile(myDirectory / "prefs.conf"));
    myDirectory.write("App/Contents/Info.plist", appInfo);
    myDirectory.write("App/Contents/Resources/Test.help/Contents/Info.plist", bookInfo);
    myLanguageFolder = myDirectory.makeDirectory("App/Contents/Resources/Test.help/Contents/Resources/en.lproj");
    myDirectory.makeDirectory("App/Contents/Resources/Test.help/Contents/Resources/shrd");
    qv::core::Bundle::setMainBundle(qv::core::Bundle::bundleWithPath(myDirectory / "App"));
    writePage("index.html", "<html><body><p>Home page</p></body></html>");
    myDirectory.write("App/Contents/Resources/Test.help/Contents/Resources/en.lproj/search/results.html",
                      "<html><body><searchresultsheader></searchresultsheader>|<searchresults></searchresults>|"
                      "<showall></showall>|<searchweb></searchweb></body></html>");
}

void HelpTest::TearDown() {
    if (mySavedCacheHome) {
        ::setenv("XDG_CACHE_HOME", mySavedCacheHome->c_str(), 1);
    } else {
        ::unsetenv("XDG_CACHE_HOME");
    }
    // The windows are closed while the manager still exists. Work left on the main queue is run
    // next, before the provider, bundle and defaults it might use are taken away.
    if (myManager && myManager->window()) myManager->window()->close();
    if (myManager && myManager->previewWindow()) myManager->previewWindow()->close();
    myManager.reset();
    ourHelp.reset();
    qv::foundation::MainQueue::runPending();
    qv::web::EngineProvider::setShared(nullptr);
    qv::core::Bundle::setMainBundle(nullptr);
    qv::ui::Application::shared().setUserDefaults(nullptr);
}

void HelpTest::writePage(std::string_view name, std::string_view body) const {
    myDirectory.write("App/Contents/Resources/Test.help/Contents/Resources/en.lproj/" + std::string(name), body);
}

// A second call acts as a later start of the program: the book and the cache folder stay as they
// are, and the earlier manager lives on until the new one has been made.
std::shared_ptr<QVHelpManager> HelpTest::makeManager() {
    myManager = QVHelpManager::init();
    myManager->setDesktop(myDesktop);
    return myManager;
}

std::shared_ptr<QVHelpManager> HelpTest::makeShownManager() {
    makeManager();
    myManager->showHelp();
    return myManager;
}

// Needs a manager whose engine has been made, as makeShownManager does; with several engines the
// newest is the one driven.
qv::web::scripted::ScriptedModernEngine& HelpTest::modern() const {
    const auto engines = myProvider->modernEngines();
    EXPECT_FALSE(engines.empty());
    return *engines.back();
}

// Asks for the policy decision only and loads nothing. The URL must parse, since the result is
// dereferenced unchecked.
bool HelpTest::navigate(const std::string& url) {
    qv::web::NavigationAction action{qv::web::URLRequest(*qv::foundation::URL::URLWithString(url))};
    return modern().askNavigationPolicy(action) == qv::web::NavigationPolicy::Allow;
}

void HelpTest::finishLoad() { modern().fireDidFinishNavigation(); }

// Shortens each entry to its last path component and fragment, so a URL ending in
// en.lproj/a.html#part reads "a.html#part".
std::vector<std::string> HelpTest::historyTexts() const {
    std::vector<std::string> texts;
    for (const auto& url : myManager->history())
        texts.push_back(url.lastPathComponent() + (url.fragment() ? "#" + *url.fragment() : ""));
    return texts;
}

qv::foundation::URL HelpTest::fileURL(std::string_view name) const {
    return qv::foundation::URL::fileURLWithPath(page(name));
}

std::string HelpTest::lastHTML() const {
    const auto loads = modern().callsNamed("loadHTMLString");
    return loads.empty() ? std::string() : loads.back().arguments.at(0);
}

}  // namespace qv::help::test
