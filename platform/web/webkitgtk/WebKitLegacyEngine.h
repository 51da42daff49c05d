#pragma once

// The legacy engine kind on WebKitGTK. Loads of the schemes that registered URL-loading
// protocols claim arrive as custom-scheme requests and are served by the legacy contract. Page
// globals are defined by a document-start user script whose postMessage makes a synchronous
// request to the engine's bridge scheme; a request carries the engine's secret token, so only
// the engine's own main-frame page reaches its globals. Subframes report their loads through an
// all-frames user script; the main frame's finished load comes from the view's load signal.

#include <memory>
#include <string>

#include "WebKitContext.h"
#include "WebKitEngine.h"
#include "qv/web/LegacyWebEngine.h"

namespace qv::web::webkit {

class WebKitLegacyEngine final : public WebKitEngine<LegacyWebEngine>, private SchemeClient {
public:
    explicit WebKitLegacyEngine(std::function<std::shared_ptr<TrustDatabase>()> trustDatabase);
    ~WebKitLegacyEngine() override;

private:
    std::string stringByEvaluatingJavaScriptFromString_impl(const std::string& script) override;
    void setWindowScriptObjectValue_impl(const std::string& key, bool isNew) override;
    void removeWindowScriptObjectValue_impl(const std::string& key, bool existed) override;
    void startSchemeRequest(WebKitURISchemeRequest* request) override;
    void willLoad() override;
    void pageSecretChanged() override;

    void answerBridgeRequest(WebKitURISchemeRequest* request);
    void rebuildUserScripts();
    std::string globalDefinition(const std::string& key, const std::string& secret) const;

    void loadEvent(WebKitLoadEvent event) override;
    void loadFailed(const char* uri, const GError* error) override;
    bool navigationQuestion(WebKitPolicyDecision* decision) override;
    void newWindowQuestion(WebKitNavigationAction* action) override;
    static void subframeLoaded(WebKitUserContentManager* manager, JSCValue* value, WebKitLegacyEngine* engine);

    std::function<std::shared_ptr<TrustDatabase>()> myTrustDatabase;
    std::vector<std::string> myGlobals;
    bool myFailed = false;
    int myBridgeDepth = 0;  // page globals answering now
};

}  // namespace qv::web::webkit
