#pragma once

// The help window's page view: a plain view that makes one engine view (modern unless api says
// otherwise) on first layout or load, asks its delegate about every navigation (the book's file
// URLs stay and are recorded, everything else leaves for the outside world) and carries named page-script
// handlers. Main thread only.

#include <QVHelp/QVHelpExport.h>
#include <QVHelp/QVHelpScriptRunner.h>

#include <qv/foundation/URL.h>
#include <qv/ui/View.h>
#include <qv/web/LegacyWebEngine.h>
#include <qv/web/ModernWebEngine.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace qv::help {

// What the view asks before a navigation proceeds.
class QVHELP_EXPORT QVHelpWebViewDelegate {
public:
    virtual ~QVHelpWebViewDelegate() = default;
    // Whether a file URL belongs to what the view shows (default: every one); a file URL that
    // does not is treated as an outside link.
    virtual bool isBookURL(const qv::foundation::URL&) const { return true; }
    // Every navigation to a file URL of the book: first this...
    virtual void addURLToHistory(const qv::foundation::URL& url) = 0;
    // ...then this; true cancels the navigation (the delegate has dealt with it).
    virtual bool isSearchURL(const qv::foundation::URL& url) = 0;
    // Every other navigation, which is then cancelled.
    virtual void openExternalURL(const qv::foundation::URL& url) = 0;
};

class QVHELP_EXPORT QVHelpWebView : public qv::ui::View,
                                    public qv::web::NavigationDelegate,
                                    public qv::web::PolicyDelegate,
                                    public qv::web::FrameLoadDelegate,
                                    public qv::web::ScriptMessageHandler {
public:
    using Completion = std::function<void(const qv::core::Value& result)>;

    static std::shared_ptr<QVHelpWebView> make(qv::ui::Rect frame = {});
    ~QVHelpWebView() override;

    // 0 (the default): the modern engine where there is one; anything else: the legacy one.
    std::int32_t api() const { return myAPI; }
    void setApi(std::int32_t api) { myAPI = api; }
    // Held weakly: the delegate (the help manager) owns this view.
    std::shared_ptr<QVHelpWebViewDelegate> delegate() const { return myDelegate.lock(); }
    void setDelegate(const std::shared_ptr<QVHelpWebViewDelegate>& delegate) { myDelegate = delegate; }
    const std::shared_ptr<qv::web::LegacyWebEngine>& webView() const { return myWebView; }
    const std::shared_ptr<qv::web::ModernWebEngine>& wkWebView() const { return myWkWebView; }
    // Run after every finished load (per frame on the legacy engine).
    const std::function<void()>& readyHandler() const { return myReadyHandler; }
    void setReadyHandler(std::function<void()> handler) { myReadyHandler = std::move(handler); }
    // Handlers added and not yet installed in the engine; handlers installed in the modern one.
    const std::map<std::string, QVHelpScriptHandler>& scriptHandlers() const { return myScriptHandlers; }
    const std::map<std::string, QVHelpScriptHandler>& installedScriptHandlers() const {
        return myInstalledScriptHandlers;
    }

    void loadURL(const qv::foundation::URL& url);
    void loadHTML(const std::string& html, const qv::foundation::URL& baseURL);
    // Modern: the completion runs later with the result (errors dropped); legacy: before this
    // returns, with the result text; no engine: never.
    void executeJavaScript(const std::string& script, Completion completion = {});
    void addScriptHandler(QVHelpScriptHandler handler, const std::string& key);
    void removeScriptHandlerForKey(const std::string& key);
    void goBack();
    void goForward();
    bool canGoBack() const;
    bool canGoForward() const;
    void layout() override;

    // The engines' callbacks.
    void
    webViewDecidePolicyForNavigationAction(qv::web::ModernWebEngine&, const qv::web::NavigationAction& action,
                                           std::function<void(qv::web::NavigationPolicy)> decisionHandler) override;
    void webViewDidCommitNavigation(qv::web::ModernWebEngine&, const qv::web::Navigation&) override;
    void webViewDidFinishNavigation(qv::web::ModernWebEngine&, const qv::web::Navigation&) override;
    void userContentControllerDidReceiveScriptMessage(qv::web::ModernWebEngine&,
                                                      const qv::web::ScriptMessage& message) override;
    void webViewDecidePolicyForNavigationAction(qv::web::LegacyWebEngine&, const qv::web::NavigationAction& action,
                                                const qv::web::URLRequest& request, const qv::web::WebFrame&,
                                                std::shared_ptr<qv::web::PolicyDecisionListener> listener) override;
    void webViewDecidePolicyForNewWindowAction(qv::web::LegacyWebEngine&, const qv::web::NavigationAction& action,
                                               const qv::web::URLRequest& request, const std::string&,
                                               std::shared_ptr<qv::web::PolicyDecisionListener> listener) override;
    void webViewDidFinishLoadForFrame(qv::web::LegacyWebEngine&, const qv::web::WebFrame&) override;

protected:
    explicit QVHelpWebView(qv::ui::Rect frame) : View(frame) {}

private:
    void createWebView();
    bool createWKWebView(qv::ui::Rect frame);
    bool createWebView(qv::ui::Rect frame);
    // The policy rule both engines share: true allows.
    bool decidePolicyForURL(const qv::foundation::URL& url);
    std::shared_ptr<QVHelpWebView> self();

    std::int32_t myAPI = 0;
    std::weak_ptr<QVHelpWebViewDelegate> myDelegate;
    std::shared_ptr<qv::web::LegacyWebEngine> myWebView;
    std::shared_ptr<qv::web::ModernWebEngine> myWkWebView;
    std::function<void()> myReadyHandler;
    std::map<std::string, QVHelpScriptHandler> myScriptHandlers;
    std::map<std::string, QVHelpScriptHandler> myInstalledScriptHandlers;
};

}  // namespace qv::help
