// The help window, built once on first display: a panel in the lower right corner of the
// visible screen with the page view as its content, the toolbar, and the two page-script
// handlers.
#include <QVHelp/QVHelpManager.h>

#include <qv/core/Bundle.h>
#include <qv/core/CheckedFormat.h>
#include <qv/foundation/UserDefaults.h>
#include <qv/ui/Screen.h>

#include <algorithm>

namespace qv::help {

// myWindow doubles as the mark that setup has run, so later calls return at once and keep the
// window, views and handlers. The manager must be owned by a shared_ptr, because the delegates and
// handlers below come from shared_from_this().
void QVHelpManager::setup() {
    if (myWindow) return;
    // Without user defaults or a stored size, myFontSize keeps the value it had.
    if (const auto defaults = userDefaults()) {
        if (const auto stored = defaults->integerForKey("helpfontsize"))
            myFontSize = static_cast<std::int32_t>(*stored);
    }

    const auto screen = qv::ui::Screen::mainScreen();
    const qv::ui::Rect area = screen ? screen->visibleFrame() : qv::ui::Rect{};
    // The size is capped at 390 by 570 and shrinks to fit a smaller screen. A visible area of 1920
    // by 1040 at (0, 0) gives a frame at x = 1920 - 390 = 1530, y = 0.
    const double w = std::min(area.width, 390.0);
    const double h = std::min(area.height, 570.0);
    const qv::ui::Rect frame{area.x + area.width - w, area.y, w, h};

    constexpr unsigned style = qv::ui::WindowStyle::Titled | qv::ui::WindowStyle::Closable |
                               qv::ui::WindowStyle::Miniaturizable | qv::ui::WindowStyle::Resizable |
                               qv::ui::WindowStyle::UtilityWindow;
    // The frame above is the outer one, while the window is made from its content rectangle, hence
    // the conversion with the same style.
    myWindow = qv::ui::Window::make<qv::ui::Panel>(qv::ui::Window::contentRectForFrameRect(frame, style), style, false);
    myWindow->setHidesOnDeactivate(false);
    // The window stays with the manager when closed: a later showHelp shows it again.
    myWindow->setReleasedWhenClosed(false);
    myWindow->setContentMinSize({w, h});

    myWebView = QVHelpWebView::make(frame);

    myToolbar = qv::ui::Toolbar::make("qvhelptoolbar");
    // Set before the window gets the toolbar, so that the delegate is in place when items are
    // asked for.
    myToolbar->setDelegate(std::static_pointer_cast<qv::ui::ToolbarDelegate>(shared_from_this()));
    // With customization and saving both off, defaultItemIdentifiers() alone decides the
    // arrangement.
    myToolbar->setAllowsUserCustomization(false);
    myToolbar->setAutosavesConfiguration(false);
    myToolbar->setDisplayMode(qv::ui::ToolbarDisplayMode::IconOnly);
    myToolbar->setSizeMode(qv::ui::ToolbarSizeMode::Small);
    myWindow->setToolbar(myToolbar);

    myWebView->setAutoresizingMask(qv::ui::Autoresizing::All);
    myWebView->setTranslatesAutoresizingMaskIntoConstraints(false);
    myWebView->setDelegate(std::static_pointer_cast<QVHelpWebViewDelegate>(shared_from_this()));

    // The web view belongs to the manager and keeps these handlers, so they hold the manager
    // weakly to avoid a cycle.
    std::weak_ptr<QVHelpManager> weakSelf = shared_from_this();
    // The message body is ignored: performWebSearch() takes its query from myCurrentSearch. The
    // name "help" must match the one the book's page script posts to.
    myWebView->addScriptHandler(
        [weakSelf](const qv::core::Value&) -> qv::core::Value {
            if (const auto manager = weakSelf.lock()) manager->performWebSearch();
            return "OK";
        },
        "help");
    // A body that is not a string reaches showPreview() as an empty string. The page still gets
    // "OK", even when the manager is gone.
    myWebView->addScriptHandler(
        [weakSelf](const qv::core::Value& body) -> qv::core::Value {
            if (const auto manager = weakSelf.lock()) {
                manager->showPreview(body.string() ? *body.string() : std::string());
            }
            return "OK";
        },
        "preview");

    myWindow->setContentView(myWebView);
    // The title bar names the book.
    if (const auto title = helpBundleDictionaryValue("HPDBookTitle"); title && title->string()) {
        myWindow->setTitle(*title->string());
    }

    const auto app = qv::core::Bundle::mainBundle();
    const qv::core::Value* bookName = app ? app->objectForInfoDictionaryKey("CFBundleHelpBookName") : nullptr;
    // The name carries the application's help book name, so windows of different books have
    // different autosave names; a book called "Sample" gives "Sample Help Window".
    myWindow->setFrameAutosaveName(qv::core::formatChecked("%@ Help Window", bookName));
}

}  // namespace qv::help
