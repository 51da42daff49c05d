#pragma once

// One WebKitGTK engine of each kind for the whole test program (each engine starts a web
// process, which costs seconds), a recording delegate for both, and a table of resources served
// under "qvtp": to the modern kind by a scheme handler, to the legacy kind by a URL-loading
// protocol that finds the table in a request property the resource-load delegate attaches.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qv/web/EngineProvider.h"
#include "qv/web/URLProtocol.h"

namespace qv::web::testing {

struct Resource {
    std::string body;
    std::string MIMEType = "text/plain";
    bool dynamic = false;
};
using ResourceTable = std::map<std::string, Resource>;

// Serves the table like the kit's registry: 200 (no-store when dynamic), or a 404 failure.
class TableHandler final : public URLSchemeHandler {
public:
    explicit TableHandler(std::shared_ptr<ResourceTable> table) : myTable(std::move(table)) {}
    std::vector<std::string> requested;
    void webViewStartURLSchemeTask(ModernWebEngine&, std::shared_ptr<URLSchemeTask> task) override;

private:
    std::shared_ptr<ResourceTable> myTable;
};

class TableProtocol final : public URLProtocol {
public:
    using URLProtocol::URLProtocol;
    static std::vector<std::string> handledSchemes() { return {"qvtp"}; }
    static bool canInitWithRequest(const URLRequest& request) { return request.url().scheme() == "qvtp"; }
    static URLRequest canonicalRequestForRequest(const URLRequest& request) { return request; }
    void startLoading() override;
    void stopLoading() override {}
};

class Recorder final : public NavigationDelegate,
                       public ScriptMessageHandler,
                       public FrameLoadDelegate,
                       public ResourceLoadDelegate,
                       public PolicyDelegate {
public:
    std::shared_ptr<ResourceTable> table;
    int finishedNavigations = 0;
    int committedNavigations = 0;
    std::vector<WebFrame> finishedFrames;
    std::vector<ScriptMessage> messages;
    std::vector<std::string> failures;  // "kind code url"
    std::vector<AuthenticationChallenge> challenges;
    std::vector<NavigationAction> policyQuestions;
    std::vector<std::string> legacyRequested;  // paths the resource-load delegate saw (legacy kind)
    // Answers the policy questions; allows when empty.
    std::function<NavigationPolicy(const NavigationAction&)> decide;
    // Runs on each script message after it is recorded.
    std::function<void(ModernWebEngine&, const ScriptMessage&)> onMessage;

    void webViewDidCommitNavigation(ModernWebEngine&, const Navigation&) override { ++committedNavigations; }
    void webViewDidFinishNavigation(ModernWebEngine&, const Navigation&) override { ++finishedNavigations; }
    void webViewDidFailProvisionalNavigation(ModernWebEngine&, const Navigation&, const core::Error&) override;
    void webViewDidFailNavigation(ModernWebEngine&, const Navigation&, const core::Error&) override;
    void webViewDecidePolicyForNavigationAction(ModernWebEngine&, const NavigationAction& action,
                                                std::function<void(NavigationPolicy)> decisionHandler) override;
    void userContentControllerDidReceiveScriptMessage(ModernWebEngine& engine, const ScriptMessage& message) override;

    void webViewDidFinishLoadForFrame(LegacyWebEngine&, const WebFrame& frame) override;
    void webViewDidFailLoadWithError(LegacyWebEngine&, const core::Error& error, const WebFrame& frame) override;
    URLRequest webViewResourceWillSendRequest(LegacyWebEngine&, std::uint64_t, const URLRequest& request,
                                              const std::optional<URLResponse>&, const WebDataSource&) override;
    void webViewResourceDidFailLoadingWithError(LegacyWebEngine&, std::uint64_t, const core::Error& error,
                                                const WebDataSource& dataSource) override;
    void webViewResourceDidReceiveAuthenticationChallenge(LegacyWebEngine&, std::uint64_t,
                                                          const AuthenticationChallenge& challenge,
                                                          const WebDataSource&) override {
        challenges.push_back(challenge);
    }
    void webViewDecidePolicyForNavigationAction(LegacyWebEngine&, const NavigationAction& action, const URLRequest&,
                                                const WebFrame&,
                                                std::shared_ptr<PolicyDecisionListener> listener) override;
    void webViewDecidePolicyForNewWindowAction(LegacyWebEngine&, const NavigationAction& action, const URLRequest&,
                                               const std::string&,
                                               std::shared_ptr<PolicyDecisionListener> listener) override;

    int mainFrameLoads() const;
};

class EngineTest : public ::testing::TestWithParam<EngineKind> {
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    void SetUp() override;

    WebEngine& engine() const;
    ModernWebEngine& modern() const;
    LegacyWebEngine& legacy() const;
    Recorder& recorder() const { return *ourRecorder; }
    ResourceTable& table() const { return *ourTable; }
    TableHandler& handler() const { return *ourHandler; }

    // Loads html with base qvtp://source/ and waits until the main frame has finished.
    bool loadAndWait(const std::string& html, const std::string& base = "qvtp://source/");
    // The script's result as text: a string's own text, anything else as JSON.
    std::string evaluate(const std::string& script);

    static inline std::shared_ptr<ResourceTable> ourTable;
    static inline std::shared_ptr<Recorder> ourRecorder;
    static inline std::shared_ptr<TableHandler> ourHandler;
    static inline std::shared_ptr<ModernWebEngine> ourModern;
    static inline std::shared_ptr<LegacyWebEngine> ourLegacy;
    static inline std::shared_ptr<const URLProtocolClass> ourProtocolClass;
};

std::string kindName(const ::testing::TestParamInfo<EngineKind>& info);

}  // namespace qv::web::testing
