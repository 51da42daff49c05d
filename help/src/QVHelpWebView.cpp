// The page view: the engine made on first use and pinned inside the view, loads and scripts sent
// to whichever engine exists, the navigation rule, and the script handlers' way into each engine;
// and the help library's view pinning, a call into the window toolkit.
#include <QVHelp/QVHelpViewPinning.h>
#include <QVHelp/QVHelpWebView.h>

#include <qv/foundation/JSON.h>
#include <qv/ui/ViewPinning.h>
#include <qv/web/EmbedEngineView.h>
#include <qv/web/EngineProvider.h>

namespace qv::help {
namespace {

// The engine made, of whichever kind (none before the first load): every call the two kinds
// share goes through it.
qv::web::WebEngine* engineOf(const QVHelpWebView& view) {
    // The modern engine comes first. The pointer is borrowed and null while no engine exists, so
    // callers test it.
    if (view.wkWebView()) return view.wkWebView().get();
    return view.webView().get();
}

}  // namespace

using qv::foundation::URL;

void expandToFit(qv::ui::View& view, const qv::ui::EdgeInsets& insets) { qv::ui::pinToSuperview(view, insets); }

void expandToFit(qv::ui::View& view) { qv::ui::pinToSuperview(view); }

// Views have to live in a shared_ptr from the start, because self() depends on it when the view
// hands itself to an engine as a delegate.
std::shared_ptr<QVHelpWebView> QVHelpWebView::make(qv::ui::Rect frame) {
    return std::shared_ptr<QVHelpWebView>(new QVHelpWebView(frame));
}

QVHelpWebView::~QVHelpWebView() {
    myDelegate.reset();
    myReadyHandler = nullptr;
}

std::shared_ptr<QVHelpWebView> QVHelpWebView::self() {
    return std::static_pointer_cast<QVHelpWebView>(shared_from_this());
}

// Can be called repeatedly: an existing engine ends it at once. A nonzero myAPI goes straight to
// the legacy engine; zero tries the modern one first and falls back to the legacy one if there is
// none or it cannot be made. If both fail no engine is stored, and the next load or layout tries
// again.
void QVHelpWebView::createWebView() {
    if (engineOf(*this)) return;
    if (myAPI != 0) {
        createWebView(bounds());
    } else if (!(qv::web::EngineProvider::shared()->hasModernEngine() && createWKWebView(bounds()))) {
        createWebView(bounds());
    }
}

// Failure returns before any member is set, so createWebView() can fall back to the legacy engine
// from an unchanged view.
bool QVHelpWebView::createWKWebView(qv::ui::Rect frame) {
    const auto provider = qv::web::EngineProvider::shared();
    auto configuration = provider->makeModernConfiguration();
    if (!configuration) return false;
    auto engine = provider->makeModernEngine(std::move(*configuration));
    if (!engine) return false;
    // The modern page keeps drawing its background; only the legacy one is made transparent.
    engine->setNavigationDelegate(std::weak_ptr<qv::web::NavigationDelegate>(self()));
    // Stored before it is embedded, so that a layout arriving meanwhile would find this engine and
    // not make a second one.
    myWkWebView = std::move(engine);
    qv::web::embedEngineView(*this, *myWkWebView, frame);
    return true;
}

bool QVHelpWebView::createWebView(qv::ui::Rect frame) {
    auto engine = qv::web::EngineProvider::shared()->makeLegacyEngine();
    if (!engine) return false;
    engine->setDrawsBackground(false);
    const auto view = self();
    // The view owns the engine, so the engine gets weak pointers back; strong ones would form a
    // cycle that keeps both alive.
    engine->setFrameLoadDelegate(std::weak_ptr<qv::web::FrameLoadDelegate>(view));
    engine->setPolicyDelegate(std::weak_ptr<qv::web::PolicyDelegate>(view));
    myWebView = std::move(engine);
    qv::web::embedEngineView(*this, *myWebView, frame);
    return true;
}

void QVHelpWebView::layout() {
    createWebView();
    View::layout();
}

void QVHelpWebView::loadURL(const URL& url) {
    createWebView();
    if (auto* engine = engineOf(*this)) engine->loadRequest(qv::web::URLRequest(url));
}

void QVHelpWebView::loadHTML(const std::string& html, const URL& baseURL) {
    createWebView();
    if (auto* engine = engineOf(*this)) engine->loadHTMLString(html, baseURL);
}

// Does not create an engine: before one exists the script is dropped and completion is not called.
// With the legacy engine completion runs before this returns, so callers must cope with either
// timing.
void QVHelpWebView::executeJavaScript(const std::string& script, Completion completion) {
    // The kinds evaluate differently: later with a value or an error, or at once with text.
    if (myWkWebView) {
        myWkWebView->evaluateJavaScript(script, [completion](qv::core::Result<qv::core::Value> result) {
            if (completion) completion(result ? *result : qv::core::Value());
        });
    } else if (myWebView) {
        const auto result = myWebView->stringByEvaluatingJavaScriptFromString(script);
        if (completion) completion(qv::core::Value(result));
    }
}

// The handler only waits here under its key, replacing one still waiting; it reaches the page when
// the modern engine next commits a navigation or the legacy one finishes a load.
void QVHelpWebView::addScriptHandler(QVHelpScriptHandler handler, const std::string& key) {
    myScriptHandlers[key] = std::move(handler);
}

void QVHelpWebView::removeScriptHandlerForKey(const std::string& key) {
    // Only the modern engine registers names with the page; the legacy one's globals stay.
    if (myInstalledScriptHandlers.contains(key) && myWkWebView) myWkWebView->removeScriptMessageHandlerForName(key);
    // A key can be in both maps, when a newer handler was added after a commit, so it is erased
    // from both.
    myInstalledScriptHandlers.erase(key);
    myScriptHandlers.erase(key);
}

void QVHelpWebView::goBack() {
    if (auto* engine = engineOf(*this)) engine->goBack();
}

void QVHelpWebView::goForward() {
    if (auto* engine = engineOf(*this)) engine->goForward();
}

bool QVHelpWebView::canGoBack() const {
    const auto* engine = engineOf(*this);
    return engine && engine->canGoBack();
}

bool QVHelpWebView::canGoForward() const {
    const auto* engine = engineOf(*this);
    return engine && engine->canGoForward();
}

// Answers whether the engine itself may go on to url. A book page is recorded and allowed; a
// search URL is recorded but refused, since QVHelpManager::isSearchURL runs the search and loads
// the results page itself; anything else is handed to the delegate to open and refused. Without a
// delegate, file URLs are allowed and others refused.
bool QVHelpWebView::decidePolicyForURL(const URL& url) {
    const auto delegate = myDelegate.lock();
    if (url.isFileURL() && (!delegate || delegate->isBookURL(url))) {
        if (!delegate) return true;
        delegate->addURLToHistory(url);
        return !delegate->isSearchURL(url);
    }
    if (delegate) delegate->openExternalURL(url);
    return false;
}

void QVHelpWebView::webViewDecidePolicyForNavigationAction(qv::web::ModernWebEngine&,
                                                           const qv::web::NavigationAction& action,
                                                           std::function<void(qv::web::NavigationPolicy)> decide) {
    // The manager may load another page while it answers (a search): keep this view alive.
    const auto keep = self();
    decide(decidePolicyForURL(action.request.url()) ? qv::web::NavigationPolicy::Allow
                                                    : qv::web::NavigationPolicy::Cancel);
}

void QVHelpWebView::webViewDecidePolicyForNavigationAction(qv::web::LegacyWebEngine&,
                                                           const qv::web::NavigationAction& action,
                                                           const qv::web::URLRequest&, const qv::web::WebFrame&,
                                                           std::shared_ptr<qv::web::PolicyDecisionListener> listener) {
    const auto keep = self();
    if (decidePolicyForURL(action.request.url())) {
        listener->use();
    } else {
        listener->ignore();
    }
}

void QVHelpWebView::webViewDecidePolicyForNewWindowAction(qv::web::LegacyWebEngine& engine,
                                                          const qv::web::NavigationAction& action,
                                                          const qv::web::URLRequest& request, const std::string&,
                                                          std::shared_ptr<qv::web::PolicyDecisionListener> listener) {
    webViewDecidePolicyForNavigationAction(engine, action, request, qv::web::WebFrame{}, std::move(listener));
}

// Moves the waiting handlers to the installed map, where incoming messages are looked up by name.
// The engine is given only a weak pointer to this view for each name; the view picks the handler.
void QVHelpWebView::webViewDidCommitNavigation(qv::web::ModernWebEngine& engine, const qv::web::Navigation&) {
    const auto handler = std::weak_ptr<qv::web::ScriptMessageHandler>(self());
    for (auto& [key, pending] : myScriptHandlers) {
        // A name already installed keeps its first registration; the newer handler replaces
        // the old one behind it.
        if (!engine.hasScriptMessageHandlerForName(key)) engine.addScriptMessageHandler(handler, key);
        myInstalledScriptHandlers[key] = std::move(pending);
    }
    myScriptHandlers.clear();
}

void QVHelpWebView::webViewDidFinishNavigation(qv::web::ModernWebEngine&, const qv::web::Navigation&) {
    // The ready handler may drop the last outside reference to this view; keep holds it until the
    // handler returns.
    const auto keep = self();
    if (myReadyHandler) myReadyHandler();
}

void QVHelpWebView::userContentControllerDidReceiveScriptMessage(qv::web::ModernWebEngine&,
                                                                 const qv::web::ScriptMessage& message) {
    const auto found = myInstalledScriptHandlers.find(message.name);
    if (found == myInstalledScriptHandlers.end() || !found->second) return;
    // Copied so that it survives a call that removes or replaces its own entry in the map. A body
    // that cannot be read as JSON arrives as an empty Value.
    const auto handler = found->second;
    (void)handler(qv::foundation::readJSONData(message.body).value_or(qv::core::Value()));
}

void QVHelpWebView::webViewDidFinishLoadForFrame(qv::web::LegacyWebEngine& engine, const qv::web::WebFrame&) {
    const auto keep = self();
    // The handlers stay in myScriptHandlers here, unlike with the modern engine, so every later
    // load sets them on the window object again.
    for (const auto& [key, pending] : myScriptHandlers) {
        auto runner = std::make_shared<QVHelpScriptRunner>();
        runner->setHandler(pending);
        engine.setWindowScriptObjectValue(runner, key);
    }
    if (myReadyHandler) myReadyHandler();
}

}  // namespace qv::help
