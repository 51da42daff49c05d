#pragma once

// The modern engine kind on WebKitGTK: the configuration's scheme handlers answer WebKit's
// custom-scheme requests of the pages the engine loaded, script messages of those pages' main
// frames reach the handlers through one relay, and the view's load and policy signals become
// the navigation delegate's calls.

#include <map>
#include <memory>
#include <string>

#include "WebKitContext.h"
#include "WebKitEngine.h"
#include "qv/web/ModernWebEngine.h"

namespace qv::web::webkit {

class WebKitModernEngine final : public WebKitEngine<ModernWebEngine>, private SchemeClient {
public:
    WebKitModernEngine(ModernConfiguration configuration,
                       std::function<std::shared_ptr<TrustDatabase>()> trustDatabase);
    ~WebKitModernEngine() override;

private:
    void evaluateJavaScript_impl(const std::string& script,
                                 std::function<void(core::Result<core::Value>)> completion) override;
    std::shared_ptr<ServerTrust> serverTrust_impl() const override;
    void addScriptMessageHandler_impl(const std::string& name) override;
    void removeScriptMessageHandler_impl(const std::string& name, bool wasRegistered) override;
    void startSchemeRequest(WebKitURISchemeRequest* request) override;
    void pageSecretChanged() override;

    void loadEvent(WebKitLoadEvent event) override;
    void loadFailed(const char* uri, const GError* error) override;
    bool navigationQuestion(WebKitPolicyDecision* decision) override;
    void newWindowQuestion(WebKitNavigationAction* action) override;
    Navigation currentNavigation() const;
    static void relayed(WebKitUserContentManager* manager, JSCValue* message, WebKitModernEngine* engine);

    std::function<std::shared_ptr<TrustDatabase>()> myTrustDatabase;
    std::uint64_t myNavigationIdentifier = 0;
    bool myCommitted = false;
    bool myFailed = false;
};

}  // namespace qv::web::webkit
