#pragma once

// The modern kind of engine: custom schemes answered by scheme handlers set in its
// configuration, named script message handlers, asynchronous script evaluation, a navigation
// delegate told of every navigation and asked about each one, and the page's server trust.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "qv/core/Error.h"
#include "qv/core/Value.h"
#include "qv/web/Navigation.h"
#include "qv/web/ScriptMessage.h"
#include "qv/web/ServerTrust.h"
#include "qv/web/URLSchemeTask.h"
#include "qv/web/WebEngine.h"

namespace qv::web {

// What a modern engine is made with. An engine provider hands out configurations; one that
// cannot take custom scheme handlers says so (acceptsURLSchemeHandlers false) and ignores them.
class QV_WEB_EXPORT ModernConfiguration {
public:
    explicit ModernConfiguration(bool acceptsURLSchemeHandlers)
        : myAcceptsURLSchemeHandlers(acceptsURLSchemeHandlers) {}

    bool acceptsURLSchemeHandlers() const { return myAcceptsURLSchemeHandlers; }
    // Every load of scheme (compared exactly) goes to handler, which the engine keeps. Refused
    // (false) when the configuration takes no handlers, for a scheme the engine serves itself
    // (http, https, file, data, about, blob, ws, wss) and for a scheme that already has one.
    bool setURLSchemeHandler(std::shared_ptr<URLSchemeHandler> handler, const std::string& scheme);
    std::shared_ptr<URLSchemeHandler> urlSchemeHandlerForURLScheme(std::string_view scheme) const;
    const std::map<std::string, std::shared_ptr<URLSchemeHandler>, std::less<>>& urlSchemeHandlers() const {
        return myHandlers;
    }

private:
    bool myAcceptsURLSchemeHandlers;
    std::map<std::string, std::shared_ptr<URLSchemeHandler>, std::less<>> myHandlers;
};

class QV_WEB_EXPORT NavigationDelegate {
public:
    virtual ~NavigationDelegate() = default;
    virtual void webViewDidStartProvisionalNavigation(ModernWebEngine&, const Navigation&) {}
    // The page's first bytes arrived; its scripts have not run yet.
    virtual void webViewDidCommitNavigation(ModernWebEngine&, const Navigation&) {}
    virtual void webViewDidFinishNavigation(ModernWebEngine&, const Navigation&) {}
    virtual void webViewDidFailProvisionalNavigation(ModernWebEngine&, const Navigation&, const core::Error&) {}
    virtual void webViewDidFailNavigation(ModernWebEngine&, const Navigation&, const core::Error&) {}
    // Asked before every navigation, new-window requests included; decisionHandler may be
    // called later, once. The default allows.
    virtual void webViewDecidePolicyForNavigationAction(ModernWebEngine&, const NavigationAction&,
                                                        std::function<void(NavigationPolicy)> decisionHandler) {
        decisionHandler(NavigationPolicy::Allow);
    }
};

class QV_WEB_EXPORT ModernWebEngine : public WebEngine {
public:
    const ModernConfiguration& configuration() const { return myConfiguration; }

    // Held weakly, as the view that owns the engine is usually its delegate.
    void setNavigationDelegate(std::weak_ptr<NavigationDelegate> delegate) {
        myNavigationDelegate = std::move(delegate);
    }
    std::shared_ptr<NavigationDelegate> navigationDelegate() const { return myNavigationDelegate.lock(); }

    // Pages post to window.webkit.messageHandlers.<name>; the handler is held weakly. A name
    // that already has a handler is refused (false), as is an empty one.
    bool addScriptMessageHandler(std::weak_ptr<ScriptMessageHandler> handler, const std::string& name);
    void removeScriptMessageHandlerForName(const std::string& name);
    bool hasScriptMessageHandlerForName(std::string_view name) const { return myMessageHandlers.contains(name); }

    // Runs script in the page's main frame; completion (may be empty) is called later, never
    // before this returns, with the result converted through JSON (undefined gives none) or
    // the script's error.
    void evaluateJavaScript(const std::string& script, std::function<void(core::Result<core::Value>)> completion) {
        evaluateJavaScript_impl(script, std::move(completion));
    }

    // The committed page's certificate chain and host; null for a page not served over TLS.
    std::shared_ptr<ServerTrust> serverTrust() const { return serverTrust_impl(); }

protected:
    explicit ModernWebEngine(ModernConfiguration configuration)
        : WebEngine(EngineKind::Modern), myConfiguration(std::move(configuration)) {}

    virtual void evaluateJavaScript_impl(const std::string& script,
                                         std::function<void(core::Result<core::Value>)> completion) = 0;
    virtual std::shared_ptr<ServerTrust> serverTrust_impl() const = 0;
    // The page-side registration of a name: called for every accepted add, and for every
    // removal (wasRegistered false when the name had no handler).
    virtual void addScriptMessageHandler_impl(const std::string& name) = 0;
    virtual void removeScriptMessageHandler_impl(const std::string& name, bool wasRegistered) = 0;

    // For backends: hands a posted message to the handler of its name (ignored when there is
    // none or it has gone).
    void deliverScriptMessage(const ScriptMessage& message);

private:
    ModernConfiguration myConfiguration;
    std::weak_ptr<NavigationDelegate> myNavigationDelegate;
    std::map<std::string, std::weak_ptr<ScriptMessageHandler>, std::less<>> myMessageHandlers;
};

}  // namespace qv::web
