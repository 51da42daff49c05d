#pragma once

// The legacy kind of engine: loads of the schemes that registered URL-loading protocols claim
// are served by those protocols (after the resource-load delegate has seen each request),
// synchronous script evaluation, page globals whose postMessage answers at once, a frame-load
// delegate told when each frame (subframes too) finishes or fails, and a policy delegate.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "qv/core/Error.h"
#include "qv/web/Navigation.h"
#include "qv/web/ScriptMessage.h"
#include "qv/web/ServerTrust.h"
#include "qv/web/URLSchemeTask.h"
#include "qv/web/WebEngine.h"

namespace qv::web {

class LegacyWebEngine;

inline constexpr const char* NSURLAuthenticationMethodServerTrust = "NSURLAuthenticationMethodServerTrust";

// A page served over TLS shows its server trust through a challenge of the server-trust method.
struct AuthenticationChallenge {
    std::string host;
    int port = 443;
    std::string authenticationMethod = NSURLAuthenticationMethodServerTrust;
    std::shared_ptr<ServerTrust> serverTrust;
};

class QV_WEB_EXPORT FrameLoadDelegate {
public:
    virtual ~FrameLoadDelegate() = default;
    // Once for every frame whose load finishes, subframes included.
    virtual void webViewDidFinishLoadForFrame(LegacyWebEngine&, const WebFrame&) {}
    virtual void webViewDidFailLoadWithError(LegacyWebEngine&, const core::Error&, const WebFrame&) {}
};

class QV_WEB_EXPORT ResourceLoadDelegate {
public:
    virtual ~ResourceLoadDelegate() = default;
    // Sees each request of a protocol-served scheme before it is served and returns the request
    // to serve (a copy with properties attached, say).
    virtual URLRequest webViewResourceWillSendRequest(LegacyWebEngine&, std::uint64_t identifier,
                                                      const URLRequest& request,
                                                      const std::optional<URLResponse>& redirectResponse,
                                                      const WebDataSource&) {
        (void)identifier, (void)redirectResponse;
        return request;
    }
    virtual void webViewResourceDidFailLoadingWithError(LegacyWebEngine&, std::uint64_t identifier, const core::Error&,
                                                        const WebDataSource&) {
        (void)identifier;
    }
    virtual void webViewResourceDidReceiveAuthenticationChallenge(LegacyWebEngine&, std::uint64_t identifier,
                                                                  const AuthenticationChallenge&,
                                                                  const WebDataSource&) {
        (void)identifier;
    }
};

// Answers through the listener, now or later; the defaults use.
class QV_WEB_EXPORT PolicyDelegate {
public:
    virtual ~PolicyDelegate() = default;
    virtual void webViewDecidePolicyForNavigationAction(LegacyWebEngine&, const NavigationAction& actionInformation,
                                                        const URLRequest& request, const WebFrame& frame,
                                                        std::shared_ptr<PolicyDecisionListener> listener) {
        (void)actionInformation, (void)request, (void)frame;
        listener->use();
    }
    virtual void webViewDecidePolicyForNewWindowAction(LegacyWebEngine&, const NavigationAction& actionInformation,
                                                       const URLRequest& request, const std::string& frameName,
                                                       std::shared_ptr<PolicyDecisionListener> listener) {
        (void)actionInformation, (void)request, (void)frameName;
        listener->use();
    }
};

class QV_WEB_EXPORT LegacyWebEngine : public WebEngine {
public:
    // Delegates are held weakly.
    void setFrameLoadDelegate(std::weak_ptr<FrameLoadDelegate> delegate) { myFrameLoadDelegate = std::move(delegate); }
    void setPolicyDelegate(std::weak_ptr<PolicyDelegate> delegate) { myPolicyDelegate = std::move(delegate); }
    void setResourceLoadDelegate(std::weak_ptr<ResourceLoadDelegate> delegate) {
        myResourceLoadDelegate = std::move(delegate);
    }
    std::shared_ptr<FrameLoadDelegate> frameLoadDelegate() const { return myFrameLoadDelegate.lock(); }
    std::shared_ptr<PolicyDelegate> policyDelegate() const { return myPolicyDelegate.lock(); }
    std::shared_ptr<ResourceLoadDelegate> resourceLoadDelegate() const { return myResourceLoadDelegate.lock(); }

    // Runs script in the main frame and returns its result as text: a string unchanged, other
    // values as the page's own string conversion; "" for undefined, null and script errors.
    // Runs the main context until the page answers (WebKitGTK: at most 20 s, then ""). A page
    // waiting in a global's postMessage cannot answer: called from there it gives "" at once.
    std::string stringByEvaluatingJavaScriptFromString(const std::string& script) {
        return stringByEvaluatingJavaScriptFromString_impl(script);
    }

    // Makes object the page global key (on the main frame, for this page and every later one):
    // window[key].postMessage(value) calls object->postMessage with the value's JSON text and
    // returns the reply. Setting a key again replaces the object behind it.
    void setWindowScriptObjectValue(std::shared_ptr<ScriptObject> object, const std::string& key);
    void removeWindowScriptObjectValue(const std::string& key);
    std::shared_ptr<ScriptObject> windowScriptObjectValue(std::string_view key) const;

    ~LegacyWebEngine() override;

protected:
    LegacyWebEngine() : WebEngine(EngineKind::Legacy) {}

    virtual std::string stringByEvaluatingJavaScriptFromString_impl(const std::string& script) = 0;
    // The page-side definition of a global: called for every set (isNew when the key had no
    // object before, so the page must learn the name) and every removal.
    virtual void setWindowScriptObjectValue_impl(const std::string& key, bool isNew) = 0;
    virtual void removeWindowScriptObjectValue_impl(const std::string& key, bool existed) = 0;

    // For backends. Serves a load of a protocol-served scheme by the legacy contract: the
    // resource-load delegate's willSendRequest, the first registered protocol class that
    // claims the result, its startLoading answering task through the client; a failure also
    // reaches the resource-load delegate. A load no class claims fails the task.
    void startProtocolLoad(std::shared_ptr<URLSchemeTask> task);
    // The engine dropped the load: the protocol serving it gets stopLoading.
    void stopProtocolLoad(const std::shared_ptr<URLSchemeTask>& task);
    // A page global's postMessage: the reply of the object under key (none when there is none).
    core::Value callWindowScriptObject(std::string_view key, std::string_view body);
    // The data source passed to the resource-load delegate: the page now shown or loading.
    WebDataSource currentDataSource() const;

private:
    struct ProtocolLoad;

    std::weak_ptr<FrameLoadDelegate> myFrameLoadDelegate;
    std::weak_ptr<PolicyDelegate> myPolicyDelegate;
    std::weak_ptr<ResourceLoadDelegate> myResourceLoadDelegate;
    std::map<std::string, std::shared_ptr<ScriptObject>, std::less<>> myScriptObjects;
    std::map<URLSchemeTask*, std::shared_ptr<ProtocolLoad>> myProtocolLoads;
    std::uint64_t myNextResourceIdentifier = 1;
};

}  // namespace qv::web
