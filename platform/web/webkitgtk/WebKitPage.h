#pragma once

// What both WebKitGTK engine kinds hold: one WebKitWebView with its own user content manager,
// and the calls of the common engine interface on it. The view lives offscreen until a toolkit
// view shows it. WebKitEngine<Kind> adds those calls to an engine kind.

#include <webkit/webkit.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "qv/core/Error.h"
#include "qv/core/Value.h"
#include "qv/foundation/URL.h"
#include "qv/glib/GPointer.h"
#include "qv/web/ServerTrust.h"
#include "qv/web/URLRequest.h"

namespace qv::ui {
class View;
}

namespace qv::web::webkit {

class WebKitPage {
public:
    WebKitPage();
    ~WebKitPage();
    WebKitPage(const WebKitPage&) = delete;
    WebKitPage& operator=(const WebKitPage&) = delete;

    WebKitWebView* webView() const { return myWebView.get(); }
    WebKitUserContentManager* contentManager() const { return myContentManager.get(); }

    void loadHTMLString(std::string_view html, const std::optional<foundation::URL>& baseURL);
    void loadRequest(const URLRequest& request);
    void setDrawsBackground(bool draws);
    std::optional<std::string> URL() const;

    // Runs script in the main frame; completion gets the value, or null and the error.
    void evaluate(const std::string& script, std::function<void(JSCValue*, const GError*)> completion);
    // The same, with the value through JSON (undefined: none).
    void evaluate(const std::string& script, std::function<void(core::Result<core::Value>)> completion);

    // The committed page's certificate and host, evaluated against database; null without TLS.
    std::shared_ptr<ServerTrust> serverTrust(std::shared_ptr<TrustDatabase> database) const;

    // Adds a user script (document start or end; every frame or the top one only).
    void addUserScript(const std::string& source, bool allFrames, bool atDocumentStart);

private:
    glib::GObjectPtr<WebKitUserContentManager> myContentManager;
    glib::GObjectPtr<WebKitWebView> myWebView;
};

// JSON text of a JavaScript value ("null" for undefined).
std::string jsonOfValue(JSCValue* value);

// The error the engine reports, as ours (domain, code, message as failure reason and description).
core::Error errorOf(const GError* error);

}  // namespace qv::web::webkit

namespace qv::web {
struct NavigationAction;
enum class NavigationPolicy;
}  // namespace qv::web

namespace qv::web::webkit {

// The navigation a policy decision or a new-window request asks about.
NavigationAction navigationActionOf(WebKitNavigationAction* action, bool targetsNewWindow);
NavigationAction navigationActionOf(WebKitPolicyDecision* decision);
// Answers decision once (use or ignore), whenever it is called; dropped unanswered, it uses.
std::function<void(NavigationPolicy)> deciderFor(WebKitPolicyDecision* decision);

}  // namespace qv::web::webkit
