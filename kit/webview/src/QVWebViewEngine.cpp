// The engine view: which kind, how it is made and placed, what the view does on its callbacks,
// the certificate trust of the page, history moves and the view's end.
#include <QVKit/QVTPURLProtocol.h>
#include <QVKit/QVWebView.h>

#include <qv/foundation/MainQueue.h>
#include <qv/foundation/ProcessLog.h>
#include <qv/ui/Application.h>
#include <qv/web/EmbedEngineView.h>
#include <qv/web/EngineProvider.h>

namespace qv::kit {
namespace {

// What an engine of either kind gets once made: a transparent page, and its view filling this one.
void placeEngine(qv::ui::View& host, qv::web::WebEngine& engine, qv::ui::Rect frame) {
    engine.setDrawsBackground(false);
    qv::web::embedEngineView(host, engine, frame);
}

}  // namespace

using qv::core::Value;

QVWebView::~QVWebView() {
    // The application's observer list holds a callback for this view until it is removed. The flag
    // is set only in setupWebView(), which runs after an engine was made.
    if (engine() && myObservingAppearance) stopObservingAppearance();
}

// createWebView() stops at the first engine it gets, so one pointer at most is set by it; null
// means no load or creation has succeeded yet.
qv::web::WebEngine* QVWebView::engine() const {
    if (myWkWebView) return myWkWebView.get();
    return myWebView.get();
}

// Takes the modern engine only if myAPI is 0, the provider has one, its configuration accepts
// scheme handlers and the creation succeeds. A failure at any of these steps falls through to the
// legacy engine. If that fails too, the view stays without an engine and the next call tries
// again.
void QVWebView::createWebView() {
    if (engine()) return;
    const auto provider = qv::web::EngineProvider::shared();
    if (myAPI == 0 && provider->hasModernEngine()) {
        auto configuration = provider->makeModernConfiguration();
        if (configuration && configuration->acceptsURLSchemeHandlers() &&
            createWKWebView(bounds(), std::move(*configuration))) {
            setupWebView();
            return;
        }
    }
    if (createWebView(bounds())) setupWebView();
}

bool QVWebView::createWKWebView(qv::ui::Rect frame, qv::web::ModernConfiguration configuration) {
    // The handler goes in before the engine is made, because the configuration is moved into it.
    // Pages then reach the view's registry directly, without the URL protocol the legacy engine
    // needs.
    configuration.setURLSchemeHandler(dataSource(), QVTPScheme);
    auto engine = qv::web::EngineProvider::shared()->makeModernEngine(std::move(configuration));
    if (!engine) return false;
    engine->setNavigationDelegate(std::weak_ptr<qv::web::NavigationDelegate>(self()));
    myWkWebView = std::move(engine);
    placeEngine(*this, *myWkWebView, frame);
    return true;
}

bool QVWebView::createWebView(qv::ui::Rect frame) {
    // Must come before the first legacy page, whose style sheets and scripts are fetched under the
    // private scheme.
    QVTPURLProtocol::registerOnce();
    auto engine = qv::web::EngineProvider::shared()->makeLegacyEngine();
    if (!engine) return false;
    const auto view = self();
    // The delegates are weak, as the view owns the engine: strong ones would form a cycle and
    // neither would be freed.
    engine->setFrameLoadDelegate(std::weak_ptr<qv::web::FrameLoadDelegate>(view));
    engine->setPolicyDelegate(std::weak_ptr<qv::web::PolicyDelegate>(view));
    engine->setResourceLoadDelegate(std::weak_ptr<qv::web::ResourceLoadDelegate>(view));
    myWebView = std::move(engine);
    placeEngine(*this, *myWebView, frame);
    return true;
}

// Fills the handler table once an engine exists. addScriptHandler() ignores a name already
// present, so a handler the application added earlier under "action", say, is kept and the kit's
// own is dropped.
void QVWebView::setupWebView() {
    std::weak_ptr<QVWebView> weakSelf = self();
    // The first three reach the view weakly: after it is gone they do nothing and reply none.
    const auto weakly = [weakSelf](std::optional<std::string> (QVWebView::*member)(const std::string&)) {
        return QVScriptHandler([weakSelf, member](const std::string& body) -> std::optional<std::string> {
            auto view = weakSelf.lock();
            return view ? ((*view).*member)(body) : std::nullopt;
        });
    };
    addScriptHandler(weakly(&QVWebView::action), "action");
    addScriptHandler(weakly(&QVWebView::valueChanged), "valueChanged");
    addScriptHandler(weakly(&QVWebView::bindValues), "bindValues");
    // This one needs no view. The body is logged as it arrives, so a posted JSON string keeps its
    // quotes in the log.
    addScriptHandler(
        [](const std::string& body) -> std::optional<std::string> {
            qv::foundation::log("WebView: %@", Value(body));
            return "ok";
        },
        "logmessage");
    // The legacy engine keeps its page globals for every later page: set now, they are there
    // when the first page's start-up script posts, before its load has finished.
    if (myWebView) installScriptHandlers();
    // A view with an appearance of its own does not follow the desktop. The returned function is
    // kept, as calling it is how the observation ends.
    if (!myAppearance) {
        myStopObservingAppearance = qv::ui::Application::shared().addAppearanceObserver([weakSelf](qv::ui::Appearance) {
            if (auto view = weakSelf.lock()) view->effectiveAppearanceChanged();
        });
        myObservingAppearance = true;
    }
}

void QVWebView::webViewDidCommitNavigation(qv::web::ModernWebEngine&, const qv::web::Navigation&) {
    // Installing empties the waiting table, so a later commit registers only the names added since
    // the one before.
    installScriptHandlers();
}

void QVWebView::webViewDidFinishNavigation(qv::web::ModernWebEngine& engine, const qv::web::Navigation&) {
    // The application hears of readiness before the selection saved by deactivate() is put back,
    // so the handler can still prepare the page.
    if (myReadyHandler) myReadyHandler();
    if (myFocusedElement && myStartSelection && myEndSelection) {
        restoreSelection();
        return;
    }
    evaluateTrust(engine.serverTrust());
}

void QVWebView::webViewDidFinishLoadForFrame(qv::web::LegacyWebEngine&, const qv::web::WebFrame&) {
    // This callback comes for each frame, so a page with one subframe sets the globals twice and
    // calls the ready handler twice. Setting them again is possible because the legacy path leaves
    // the table filled.
    installScriptHandlers();
    if (myReadyHandler) myReadyHandler();
    if (myFocusedElement && myStartSelection && myEndSelection) restoreSelection();
}

void QVWebView::webViewDidFailLoadWithError(qv::web::LegacyWebEngine&, const qv::core::Error& error,
                                            const qv::web::WebFrame& frame) {
    qv::foundation::log("Failed to load: %@ %@", Value(frame.url), Value(error.description()));
}

qv::web::URLRequest QVWebView::webViewResourceWillSendRequest(qv::web::LegacyWebEngine&, std::uint64_t,
                                                              const qv::web::URLRequest& request,
                                                              const std::optional<qv::web::URLResponse>&,
                                                              const qv::web::WebDataSource&) {
    // Only private-scheme requests get the registry, on a copy since the request is const. Without
    // this property startLoading() finds no resource and fails the load.
    if (!QVTPURLProtocol::canInitWithRequest(request)) return request;
    qv::web::URLRequest attached = request;
    qv::web::URLProtocol::setPropertyForKey(dataSource(), QVTPDataSourceKey, attached);
    return attached;
}

void QVWebView::webViewResourceDidFailLoadingWithError(qv::web::LegacyWebEngine&, std::uint64_t,
                                                       const qv::core::Error& error,
                                                       const qv::web::WebDataSource& dataSource) {
    qv::foundation::log("Failed to load resource: %@ %@", Value(dataSource.url), Value(error.description()));
}

void QVWebView::webViewResourceDidReceiveAuthenticationChallenge(qv::web::LegacyWebEngine&, std::uint64_t,
                                                                 const qv::web::AuthenticationChallenge& challenge,
                                                                 const qv::web::WebDataSource&) {
    // The legacy engine hands over its trust with a challenge, the modern one is asked for it
    // after a finished navigation.
    evaluateTrust(challenge.serverTrust);
}

void QVWebView::evaluateTrust(const std::shared_ptr<qv::web::ServerTrust>& trust) {
    // A page without a trust leaves the secure state as it was.
    if (!trust) return;
    std::weak_ptr<QVWebView> weakSelf = self();
    // The callback captures the trust to keep it alive until the result is handled, and the view
    // weakly so that a pending evaluation does not prolong its life.
    trust->evaluateAsync([weakSelf, trust](qv::web::TrustResult result) {
        auto view = weakSelf.lock();
        if (!view) return;
        view->trustEvaluated(qv::web::isTrustedResult(result), trust);
        // Should this be the last reference, the view must still end on the main thread.
        qv::foundation::MainQueue::async([view = std::move(view)] {});
    });
}

void QVWebView::trustEvaluated(bool trusted, const std::shared_ptr<qv::web::ServerTrust>& trust) {
    // Called before the guard below, because evaluateTrustRef() takes the same lock itself.
    if (trusted) evaluateTrustRef(trust);
    std::function<void()> failure;
    {
        std::lock_guard guard(myTrustLock);
        mySecure = trusted && myCommonName.has_value();
        // An untrusted page is reported only once a common name is known: after a trusted
        // "example.org" it calls the handler, as a first page it stays silent. The handler is
        // copied under the lock and called after it, so it may call secure() or commonName()
        // without blocking on itself.
        if (myCommonName && !mySecure) failure = mySecureConnectionFailure;
    }
    if (failure) failure();
}

void QVWebView::evaluateTrustRef(const std::shared_ptr<qv::web::ServerTrust>& trust) {
    if (!trust || trust->certificateCount() == 0) return;
    // Index 0 is the page's own certificate; for the chain "example.org", "CA" the name is
    // "example.org".
    auto name = trust->commonNameOfCertificateAtIndex(0);
    if (!name) return;
    std::lock_guard guard(myTrustLock);
    myCommonName = std::move(name);
}

bool QVWebView::secure() const {
    std::lock_guard guard(myTrustLock);
    return mySecure;
}

std::optional<std::string> QVWebView::commonName() const {
    std::lock_guard guard(myTrustLock);
    return myCommonName;
}

std::function<void()> QVWebView::secureConnectionFailure() const {
    std::lock_guard guard(myTrustLock);
    return mySecureConnectionFailure;
}

void QVWebView::setSecureConnectionFailure(std::function<void()> callback) {
    std::lock_guard guard(myTrustLock);
    mySecureConnectionFailure = std::move(callback);
}

void QVWebView::goBack() {
    if (auto* engine = this->engine()) engine->goBack();
}

void QVWebView::goForward() {
    if (auto* engine = this->engine()) engine->goForward();
}

bool QVWebView::canGoBack() const {
    const auto* engine = this->engine();
    return engine && engine->canGoBack();
}

bool QVWebView::canGoForward() const {
    const auto* engine = this->engine();
    return engine && engine->canGoForward();
}

void QVWebView::setAppearance(const std::optional<std::string>& appearance) {
    if (appearance == myAppearance) return;
    myAppearance = appearance;
    // The page shown is not rebuilt here; it takes the new look after reloadStyles() and reload().
    appearanceManager()->setAppearance(appearance);
    if (myObservingAppearance) stopObservingAppearance();
}

void QVWebView::stopObservingAppearance() {
    // The member is emptied before the call, so a second stop finds nothing to call.
    if (myStopObservingAppearance) std::exchange(myStopObservingAppearance, nullptr)();
    myObservingAppearance = false;
}

void QVWebView::effectiveAppearanceChanged() {
    if (myAppearanceHandler) myAppearanceHandler(appearanceManager()->appearanceName());
    // reloadStyles() drops the recoloured sheets and reload() registers them again while it builds
    // a template page. In the other order the new page would ask for sheets that had just been
    // removed.
    reloadStyles();
    reload();
}

}  // namespace qv::kit
