#pragma once

// A view that shows an HTML template wrapped with the kit's style sheets and page scripts,
// served from memory under "qvtp://source", coloured for the current appearance and window
// state, and bound to native values through a script bridge. Every reload rebuilds the whole
// page. The engine view is made on the first load. Main thread only, except that certificate
// results (secure, commonName, secureConnectionFailure) arrive on a background thread.

#include <QVKit/QVBindery.h>
#include <QVKit/QVKitExport.h>
#include <QVKit/QVWebViewAppearanceManager.h>
#include <QVKit/QVWebViewDataSource.h>
#include <QVKit/QVWebViewDelegate.h>

#include <qv/core/Bytes.h>
#include <qv/core/Value.h>
#include <qv/foundation/URL.h>
#include <qv/ui/View.h>
#include <qv/web/LegacyWebEngine.h>
#include <qv/web/ModernWebEngine.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace qv::kit {

// A forward declaration is enough because the view names the runner only inside a shared_ptr.
// ScriptRunner.h declares the same QVScriptHandler alias as this header; the two must stay
// identical, or a source including both no longer compiles.
class ScriptRunner;

// A page message's handler: the body (JSON text) in, the reply out (none: no reply).
using QVScriptHandler = std::function<std::optional<std::string>(const std::string& body)>;
using QVScriptCompletion = std::function<void(const qv::core::Value& result)>;

class QVKIT_EXPORT QVWebView : public qv::ui::View,
                               public qv::web::NavigationDelegate,
                               public qv::web::FrameLoadDelegate,
                               public qv::web::PolicyDelegate,
                               public qv::web::ResourceLoadDelegate {
public:
    // The way in for outside code, since the constructor is protected; the result is shared from
    // the start, which self() depends on.
    static std::shared_ptr<QVWebView> make(qv::ui::Rect frame = {});
    ~QVWebView() override;

    // Loading.
    void load(qv::core::ByteView bytes);
    void loadFileURL(const qv::foundation::URL& fileURL);
    void loadFileURL(const qv::foundation::URL& fileURL, const std::string& basePath);
    void loadURL(const qv::foundation::URL& url);
    void reload();
    void loadHTML(const std::optional<std::string>& htmlTemplate);

    // Building.
    std::optional<qv::core::Data> generateHTML(qv::core::ByteView bytes);
    std::string formatHTML(const std::string& htmlTemplate, const std::string& css);
    std::string buildCSS(const std::string& base);
    static std::string cssPath(const std::string& name);
    void loadStyles();
    void reloadStyles();
    void loadScripts();
    void loadDynamicResources();
    void addDynamicCSSResource(const std::optional<std::string>& name, const std::optional<qv::core::Data>& data);

    // Debugging copies of the page and its resources, under dumpDirectory() ("/tmp").
    void dumpHTML(const std::optional<std::string>& htmlTemplate, const std::string& css);
    void dumpHTML(const std::optional<std::string>& htmlTemplate, const std::string& css,
                  const std::optional<std::string>& name);
    void dumpStyles();
    void dumpResources(const std::string& css);
    const std::string& dumpDirectory() const { return myDumpDirectory; }
    // Stores the path without creating or checking the directory. Copies already written under the
    // earlier one stay where they are.
    void setDumpDirectory(std::string directory) { myDumpDirectory = std::move(directory); }

    // Script bridge.
    void addScriptHandler(QVScriptHandler handler, const std::string& name);
    // A handler stops answering when its last shared owner lets go, because its runner holds it
    // weakly. An entry under the same name in either handler table is enough to keep it alive.
    void removeScriptHandlerForKey(const std::string& name);
    // Without a completion the parameter is an empty function, and calling an empty std::function
    // throws, so it has to be tested before use.
    void executeJavaScript(const std::string& script, QVScriptCompletion completion = {});
    // This method and the next two have the shape of a QVScriptHandler, body in and optional reply
    // out, so each can stand behind a page message. A legacy page receives the reply from
    // postMessage; on the modern engine ScriptRunner drops it.
    std::optional<std::string> action(const std::string& body);
    std::optional<std::string> valueChanged(const std::string& body);
    std::optional<std::string> bindValues(const std::string& body);
    std::string buildBindingsInitializer();
    void changeValue(const std::optional<qv::core::Value>& value, const std::optional<std::string>& keyPath);
    // A change notification for keyPath: the binding's object is read there and the page told.
    void observeValueForKeyPath(const std::string& keyPath);
    void activate();
    void deactivate();
    // A reload replaces the page and the selection in it, so the focused element and the two
    // selection ends are kept in the view's own fields, where restoreSelection can find them
    // afterwards.
    void saveSelection();
    void restoreSelection();

    // Engine.
    void createWebView();
    bool createWKWebView(qv::ui::Rect frame, qv::web::ModernConfiguration configuration);
    bool createWebView(qv::ui::Rect frame);
    void setupWebView();
    // Forwards straight to engine creation, so createWebView can be entered without a load and
    // more than once on the same view; keep that in mind when changing it.
    void updateLayer() { createWebView(); }
    void goBack();
    void goForward();
    bool canGoBack() const;
    bool canGoForward() const;
    void evaluateTrust(const std::shared_ptr<qv::web::ServerTrust>& trust);
    void evaluateTrustRef(const std::shared_ptr<qv::web::ServerTrust>& trust);

    // Appearance.
    const std::optional<std::string>& appearance() const { return myAppearance; }
    void setAppearance(const std::optional<std::string>& appearance);
    // Replaces the earlier handler and does not call the new one with the current appearance; a
    // host that needs the starting value reads appearance() itself.
    void setAppearanceHandler(std::function<void(const std::string&)> handler) {
        myAppearanceHandler = std::move(handler);
    }
    const std::function<void(const std::string&)>& appearanceHandler() const { return myAppearanceHandler; }
    bool observingAppearance() const { return myObservingAppearance; }
    void systemColorChanged() {}
    // The application's effective appearance changed.
    void effectiveAppearanceChanged();

    // Properties.
    bool loaded() const { return myLoaded; }
    // Changes the flag alone: no page is loaded or dropped, and the ready handler is not run.
    void setLoaded(bool loaded) { myLoaded = loaded; }
    bool debug() const { return myDebug; }
    void setDebug(bool debug) { myDebug = debug; }
    bool secure() const;
    // Returned by value, unlike the neighbouring getters: a reference would be read after
    // myTrustLock is released, while a certificate result on the background thread may be
    // replacing the string.
    std::optional<std::string> commonName() const;
    std::int32_t api() const { return myAPI; }
    void setApi(std::int32_t api) { myAPI = api; }
    const std::optional<std::string>& htmlTemplate() const { return myHTMLTemplate; }
    // Hands out the view's own table, so edits through the reference take effect directly, without
    // passing through addDynamicCSSResource.
    std::map<std::string, qv::core::Data>& dynamicCSSResources();
    const std::optional<std::string>& urlPrefix() const { return myURLPrefix; }
    // Passing none clears the prefix. A page already shown is not rebuilt.
    void setUrlPrefix(std::optional<std::string> prefix) { myURLPrefix = std::move(prefix); }
    const std::optional<std::string>& dynamicURLPrefix() const { return myDynamicURLPrefix; }
    void setDynamicURLPrefix(std::optional<std::string> prefix) { myDynamicURLPrefix = std::move(prefix); }
    const std::optional<std::string>& focusedElement() const { return myFocusedElement; }
    // Numbers when present.
    const std::optional<qv::core::Value>& startSelection() const { return myStartSelection; }
    const std::optional<qv::core::Value>& endSelection() const { return myEndSelection; }
    const std::map<std::string, std::shared_ptr<const QVScriptHandler>>& scriptHandlers() const {
        return myScriptHandlers;
    }
    const std::map<std::string, std::shared_ptr<const QVScriptHandler>>& installedScriptHandlers() const {
        return myInstalledScriptHandlers;
    }
    const std::shared_ptr<QVWebViewAppearanceManager>& appearanceManager();
    // The new manager comes with its own colours and dictionary list; nothing is merged from the
    // old one. Null puts the field back to its state in a new view.
    void setAppearanceManager(std::shared_ptr<QVWebViewAppearanceManager> manager) {
        myAppearanceManager = std::move(manager);
    }
    const std::shared_ptr<QVBindery>& bindery();
    void setBindery(std::shared_ptr<QVBindery> bindery) { myBindery = std::move(bindery); }
    // This is the legacy engine and wkWebView() the modern one. Both pointers start null, so check
    // before use.
    const std::shared_ptr<qv::web::LegacyWebEngine>& webView() const { return myWebView; }
    const std::shared_ptr<qv::web::ModernWebEngine>& wkWebView() const { return myWkWebView; }
    const std::shared_ptr<QVWebViewDataSource>& dataSource();
    // Swaps the whole registry: resources added to the previous one are not copied over, and no
    // reload follows.
    void setDataSource(std::shared_ptr<QVWebViewDataSource> dataSource) { myDataSource = std::move(dataSource); }
    const std::function<void()>& readyHandler() const { return myReadyHandler; }
    // Not called from here even if loaded() is already true, so set it before starting the load it
    // should report.
    void setReadyHandler(std::function<void()> handler) { myReadyHandler = std::move(handler); }
    const std::shared_ptr<QVWebViewDelegate>& delegate() const { return myDelegate; }
    // The view shares ownership of its delegate. A delegate that holds the view by shared_ptr in
    // turn forms a cycle, and neither is freed until one side lets go, for example through
    // setDelegate(nullptr).
    void setDelegate(std::shared_ptr<QVWebViewDelegate> delegate) { myDelegate = std::move(delegate); }
    const std::optional<qv::foundation::URL>& url() const { return myURL; }
    // Gives a copy of the callback, so the caller can run it without holding myTrustLock; a
    // callback that then reads secure() or commonName() does not deadlock on the non-recursive
    // mutex.
    std::function<void()> secureConnectionFailure() const;
    void setSecureConnectionFailure(std::function<void()> callback);

    // Engine callbacks, modern.
    void webViewDidCommitNavigation(qv::web::ModernWebEngine&, const qv::web::Navigation&) override;
    void webViewDidFinishNavigation(qv::web::ModernWebEngine&, const qv::web::Navigation&) override;
    // Engine callbacks, legacy.
    void webViewDidFinishLoadForFrame(qv::web::LegacyWebEngine&, const qv::web::WebFrame&) override;
    void webViewDidFailLoadWithError(qv::web::LegacyWebEngine&, const qv::core::Error&,
                                     const qv::web::WebFrame&) override;
    // The request returned here is the one the engine goes on with. For "qvtp" loads it has to
    // carry the registry under QVTPDataSourceKey, since QVTPURLProtocol takes its resources from
    // that property and has no pointer to the view.
    qv::web::URLRequest webViewResourceWillSendRequest(qv::web::LegacyWebEngine&, std::uint64_t identifier,
                                                       const qv::web::URLRequest& request,
                                                       const std::optional<qv::web::URLResponse>& redirectResponse,
                                                       const qv::web::WebDataSource&) override;
    void webViewResourceDidFailLoadingWithError(qv::web::LegacyWebEngine&, std::uint64_t identifier,
                                                const qv::core::Error&, const qv::web::WebDataSource&) override;
    void webViewResourceDidReceiveAuthenticationChallenge(qv::web::LegacyWebEngine&, std::uint64_t identifier,
                                                          const qv::web::AuthenticationChallenge&,
                                                          const qv::web::WebDataSource&) override;

protected:
    explicit QVWebView(qv::ui::Rect frame);

private:
    std::shared_ptr<QVWebView> self();
    // The engine made, of whichever kind (none before the first load): every call the two kinds
    // share goes through it.
    qv::web::WebEngine* engine() const;
    void loadTemplate(std::optional<std::string> htmlTemplate, std::string urlPrefix);
    void installScriptHandlers();
    void stopObservingAppearance();
    void trustEvaluated(bool trusted, const std::shared_ptr<qv::web::ServerTrust>& trust);

    bool myLoaded = false;
    bool myDebug = false;
    bool mySecure = false;
    bool myObservingAppearance = false;
    std::int32_t myAPI = 0;
    std::optional<std::string> myHTMLTemplate;
    // None and an empty map are different states: none means the table has not been made yet.
    std::optional<std::map<std::string, qv::core::Data>> myDynamicCSSResources;
    std::optional<std::string> myURLPrefix;
    std::optional<std::string> myDynamicURLPrefix;
    std::optional<std::string> myFocusedElement;
    std::optional<qv::core::Value> myStartSelection;
    std::optional<qv::core::Value> myEndSelection;
    std::map<std::string, std::shared_ptr<const QVScriptHandler>> myScriptHandlers;
    // Owns handlers independently of myScriptHandlers, so dropping a name from one table leaves a
    // handler held by the other alive.
    std::map<std::string, std::shared_ptr<const QVScriptHandler>> myInstalledScriptHandlers;
    std::optional<std::string> myAppearance;
    std::shared_ptr<QVWebViewAppearanceManager> myAppearanceManager;
    std::shared_ptr<QVBindery> myBindery;
    std::shared_ptr<qv::web::LegacyWebEngine> myWebView;
    // Members end in reverse order of declaration: unless released earlier, the runners go first,
    // then the engines, then the handler tables, so a runner's weak handle does not lose its
    // handler before the runner itself is gone.
    std::shared_ptr<qv::web::ModernWebEngine> myWkWebView;
    std::shared_ptr<QVWebViewDataSource> myDataSource;
    std::function<void()> myReadyHandler;
    std::shared_ptr<QVWebViewDelegate> myDelegate;
    std::optional<qv::foundation::URL> myURL;
    std::function<void(const std::string&)> myAppearanceHandler;
    std::optional<std::string> myCommonName;
    std::function<void()> mySecureConnectionFailure;

    // The modern engine holds its message handlers weakly: the view keeps the runners.
    std::map<std::string, std::shared_ptr<ScriptRunner>> myScriptRunners;
    // Undoes the appearance registration and goes together with myObservingAppearance. It starts
    // empty, so it may be called only once an observation has filled it.
    std::function<void()> myStopObservingAppearance;
    std::string myDumpDirectory = "/tmp";
    // Guards what the certificate result changes from its background thread.
    mutable std::mutex myTrustLock;
};

}  // namespace qv::kit
