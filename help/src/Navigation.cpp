// Opening pages, anchors and files; the back/forward history that every navigation the web view
// reports moves; links that leave the book; and the three font sizes with their preference.
#include <QVHelp/QVHelpManager.h>

#include <qv/core/CheckedFormat.h>
#include <qv/core/Path.h>
#include <qv/foundation/UserDefaults.h>

#include <sys/stat.h>

namespace qv::help {
namespace {

using qv::foundation::URL;

// False for a URL that is not a file URL, and for a path that stat cannot reach, so a missing page
// still counts as a page.
bool namesDirectory(const URL& url) {
    const auto path = url.filePath();
    if (!path) return false;
    struct stat status {};
    return ::stat(path->c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

constexpr const char* fontSizeKey = "helpfontsize";

}  // namespace

void QVHelpManager::showHelp() {
    setup();
    showHelpFile("index.html");
}

void QVHelpManager::showHelpFile(const std::string& path) {
    const auto url = URL::fileURLWithPath(qv::core::appendingPathComponent(myBasePath.value_or(""), path));
    if (myWindow) myWindow->makeKeyAndOrderFront();
    showHelpURL(url);
}

// The index maps an anchor to a list whose first string is the page's path below the base path. An
// empty anchor, an absent index, an unknown anchor or an empty path falls back to the start page.
void QVHelpManager::showHelpAnchor(const std::string& anchor) {
    setup();
    const qv::core::Value* pages = anchor.empty() || !myHelpIndex ? nullptr : myHelpIndex->find(anchor);
    const qv::core::Value* first = pages ? pages->at(0) : nullptr;
    if (!first || !first->string() || first->string()->empty()) {
        showHelp();
        return;
    }
    const auto page = URL::fileURLWithPath(qv::core::appendingPathComponent(myBasePath.value_or(""), *first->string()));
    // The name goes in as it is; one that no URL can carry opens nothing.
    const auto url =
        URL::URLWithString(page.absoluteString() + qv::core::formatChecked("#%@", qv::core::Value(anchor)));
    if (!url) return;
    if (myWindow) myWindow->makeKeyAndOrderFront();
    showHelpURL(*url);
}

void QVHelpManager::showHelpURL(const URL& url) {
    if (!myWebView) return;
    // The web view keeps this handler and the manager keeps the web view, so a strong pointer here
    // would hold both alive for good.
    std::weak_ptr<QVHelpManager> weakSelf = shared_from_this();
    myWebView->setReadyHandler([weakSelf] {
        const auto manager = weakSelf.lock();
        if (!manager) return;
        // The same limits as in addURLToHistory: the index stands one past the current page, so
        // going back needs at least 2.
        manager->setCanGoBack(manager->myHistoryIndex >= 2);
        manager->setCanGoForward(manager->myHistoryIndex < manager->myHistory.size());
        // A newly loaded page knows nothing of the chosen size, so it is told once it is ready.
        // Size 0 is the normal one and needs no script.
        if (manager->myFontSize != 0 && manager->myWebView) {
            manager->myWebView->executeJavaScript(qv::core::formatChecked("setFontSize(%d)", manager->myFontSize),
                                                  [](const qv::core::Value&) {});
        }
    });
    myWebView->loadURL(url);
}

// The index is one past the current page. With pages A, B, C and index 3, a navigation to B
// matches the entry behind and sets the index to 2, keeping C ahead. From there D matches neither
// A nor C, so C is erased, D is appended and the index is 3 again. Going back is tried first, so
// it wins when both neighbours are the same URL.
void QVHelpManager::addURLToHistory(const URL& url) {
    // The results page loads with its folder as base URL: that load is no page of the history.
    if (namesDirectory(url)) return;
    const auto count = myHistory.size();
    const URL* back = myHistoryIndex >= 2 ? &myHistory[myHistoryIndex - 2] : nullptr;
    const URL* forward = myHistoryIndex < count ? &myHistory[myHistoryIndex] : nullptr;
    if (back && *back == url) {
        setHistoryIndex(myHistoryIndex - 1);
    } else if (forward && *forward == url) {
        setHistoryIndex(myHistoryIndex + 1);
    } else {
        myHistory.erase(myHistory.begin() + static_cast<std::ptrdiff_t>(myHistoryIndex), myHistory.end());
        myHistory.push_back(url);
        setHistoryIndex(myHistoryIndex + 1);
    }
    setCanGoBack(myHistoryIndex > 1);
    setCanGoForward(myHistoryIndex < myHistory.size());
}

// The index is not touched here: the load is reported back through addURLToHistory, which
// recognises the neighbour and steps. The URL is copied because that report may change the vector
// while the load is under way.
void QVHelpManager::goBack() {
    if (myHistoryIndex >= 2) showHelpURL(URL(myHistory[myHistoryIndex - 2]));
}

void QVHelpManager::goForward() {
    if (myHistoryIndex < myHistory.size()) showHelpURL(URL(myHistory[myHistoryIndex]));
}

void QVHelpManager::goHome() {
    if (const auto shared = sharedHelpManager()) shared->showHelp();
}

void QVHelpManager::openExternalURL(const URL& url) {
    if (myDelegate && myDelegate->respondsToOpenExternalURL()) {
        myDelegate->openExternalURL(url);
        return;
    }
    if (myDesktop) myDesktop->openURL(url);
}

// The script changes the page now showing, while the stored size serves pages loaded later. Normal
// size removes the preference, so a missing entry and size 0 mean the same.
void QVHelpManager::setFontSize(std::int32_t size, std::string_view script) {
    if (myWebView) myWebView->executeJavaScript(std::string(script), [](const qv::core::Value&) {});
    myFontSize = size;
    didChangeValueForKey("fontSize");
    const auto defaults = userDefaults();
    if (!defaults) return;
    if (size == 0) {
        (void)defaults->removeObjectForKey(fontSizeKey);
    } else {
        (void)defaults->setInteger(fontSizeKey, size);
    }
}

// Stored as 0, but the page is sent 12, since it may be showing one of the larger sizes.
void QVHelpManager::setFontSizeNormal() { setFontSize(0, "setFontSize(12)"); }
void QVHelpManager::setFontSizeLarge() { setFontSize(14, "setFontSize(14)"); }
void QVHelpManager::setFontSizeExtraLarge() { setFontSize(18, "setFontSize(18)"); }

}  // namespace qv::help
