#pragma once

// The scripted engines: test doubles of both kinds that record every call made on them (name and
// arguments as text, in order) and let a test play the page's side: fire each delegate
// callback, post messages, answer evaluations, start scheme and protocol loads and read the
// answers, and ask navigation policy questions. No web content runs. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "qv/web/EngineProvider.h"

namespace qv::web::scripted {

struct RecordedCall {
    std::string name;
    std::vector<std::string> arguments;
    friend bool operator==(const RecordedCall&, const RecordedCall&) = default;
};

// Records what a handler or protocol answered, in order.
class QV_WEB_EXPORT ScriptedSchemeTask : public URLSchemeTask {
public:
    static std::shared_ptr<ScriptedSchemeTask> make(URLRequest request);

    const std::optional<URLResponse>& response() const { return myResponse; }
    const core::Data& data() const { return myData; }
    bool finished() const { return state() == State::Finished; }
    const std::optional<core::Error>& error() const { return myError; }
    // "response", "data", "finish", "fail", one entry per call that was accepted.
    const std::vector<std::string>& events() const { return myEvents; }
    void stop() { markStopped(); }

private:
    using URLSchemeTask::URLSchemeTask;
    void didReceiveResponse_impl(const URLResponse& response) override;
    void didReceiveData_impl(core::ByteView data) override;
    void didFinish_impl() override;
    void didFailWithError_impl(const core::Error& error) override;

    std::optional<URLResponse> myResponse;
    core::Data myData;
    std::optional<core::Error> myError;
    std::vector<std::string> myEvents;
};

// A trust with a fixed result and fixed common names (none: the certificate has none).
class QV_WEB_EXPORT ScriptedServerTrust : public ServerTrust {
public:
    ScriptedServerTrust(TrustResult result, std::vector<std::optional<std::string>> commonNames);

    int evaluationCount() const;
    std::optional<std::thread::id> lastEvaluationThread() const;

private:
    TrustResult evaluate_impl() const override;
    std::size_t certificateCount_impl() const override { return myCommonNames.size(); }
    std::optional<std::string> commonNameOfCertificateAtIndex_impl(std::size_t index) const override;

    TrustResult myResult;
    std::vector<std::optional<std::string>> myCommonNames;
    struct Evaluations;
    std::shared_ptr<Evaluations> myEvaluations;
};

// What both scripted kinds share: the call record and the history answers.
class QV_WEB_EXPORT ScriptedRecord {
public:
    const std::vector<RecordedCall>& calls() const { return myCalls; }
    // The calls named name, in order.
    std::vector<RecordedCall> callsNamed(std::string_view name) const;
    void clearCalls() { myCalls.clear(); }
    // Queries are calls too, so recording works from const members.
    void record(std::string name, std::vector<std::string> arguments = {}) const {
        myCalls.push_back({std::move(name), std::move(arguments)});
    }

private:
    mutable std::vector<RecordedCall> myCalls;
};

// The calls of both kinds that the base engine declares: page loads, history and background.
template <class Engine>
class ScriptedEngine : public Engine, public ScriptedRecord {
public:
    void setCanGoBack(bool can) { myCanGoBack = can; }
    void setCanGoForward(bool can) { myCanGoForward = can; }
    void setURL(std::optional<std::string> url) { myURL = std::move(url); }
    bool drawsBackground() const { return myDrawsBackground; }

protected:
    using Engine::Engine;

    std::shared_ptr<ui::View> view_impl() const override { return myView; }
    void loadHTMLString_impl(std::string_view html, const std::optional<foundation::URL>& baseURL) override {
        record("loadHTMLString", {std::string(html), baseURL ? baseURL->absoluteString() : "(none)"});
        myURL = baseURL ? baseURL->absoluteString() : "about:blank";
    }
    void loadRequest_impl(const URLRequest& request) override {
        record("loadRequest", {request.url().absoluteString()});
        myURL = request.url().absoluteString();
    }
    void goBack_impl() override { record("goBack"); }
    void goForward_impl() override { record("goForward"); }
    bool canGoBack_impl() const override {
        record("canGoBack");
        return myCanGoBack;
    }
    bool canGoForward_impl() const override {
        record("canGoForward");
        return myCanGoForward;
    }
    void setDrawsBackground_impl(bool draws) override {
        record("setDrawsBackground", {draws ? "true" : "false"});
        myDrawsBackground = draws;
    }
    std::optional<std::string> URL_impl() const override { return myURL; }

    std::shared_ptr<ui::View> myView;
    std::optional<std::string> myURL;

private:
    bool myCanGoBack = false;
    bool myCanGoForward = false;
    bool myDrawsBackground = true;
};

class QV_WEB_EXPORT ScriptedModernEngine : public ScriptedEngine<ModernWebEngine> {
public:
    explicit ScriptedModernEngine(ModernConfiguration configuration);
    ~ScriptedModernEngine() override;

    // State the engine reports.
    void setServerTrust(std::shared_ptr<ServerTrust> trust) { myServerTrust = std::move(trust); }
    // The names the page can post to now.
    const std::set<std::string>& pageMessageHandlerNames() const { return myPageHandlerNames; }

    // The page's side. Navigation callbacks carry url (the engine's URL when none is given).
    void fireDidStartProvisionalNavigation(std::optional<std::string> url = {});
    void fireDidCommitNavigation(std::optional<std::string> url = {});
    void fireDidFinishNavigation(std::optional<std::string> url = {});
    void fireDidFailProvisionalNavigation(const core::Error& error, std::optional<std::string> url = {});
    void fireDidFailNavigation(const core::Error& error, std::optional<std::string> url = {});
    // A page post; false when the page has no handler of that name (nothing is delivered).
    bool postScriptMessage(const std::string& name, std::string bodyJSON, bool isMainFrame = true);

    // Evaluations wait, first in first out, until the test answers them.
    std::size_t pendingEvaluationCount() const { return myPendingEvaluations.size(); }
    std::optional<std::string> nextPendingScript() const;
    // Answers the oldest pending evaluation; false when there is none.
    bool answerNextEvaluation(core::Result<core::Value> result);

    // A load under a custom scheme: goes to the configuration's handler for the URL's scheme.
    // Null for a URL that does not parse or a scheme without a handler.
    std::shared_ptr<ScriptedSchemeTask> startSchemeTask(std::string_view url);
    void stopSchemeTask(const std::shared_ptr<ScriptedSchemeTask>& task);

    // Asks the navigation delegate (allow without one). answer gets the decision, whenever it
    // comes; the second form returns it when it came before returning.
    void askNavigationPolicy(const NavigationAction& action, std::function<void(NavigationPolicy)> answer);
    std::optional<NavigationPolicy> askNavigationPolicy(const NavigationAction& action);

private:
    void evaluateJavaScript_impl(const std::string& script,
                                 std::function<void(core::Result<core::Value>)> completion) override;
    std::shared_ptr<ServerTrust> serverTrust_impl() const override;
    void addScriptMessageHandler_impl(const std::string& name) override;
    void removeScriptMessageHandler_impl(const std::string& name, bool wasRegistered) override;

    Navigation navigation(const std::optional<std::string>& url) const;

    struct PendingEvaluation {
        std::string script;
        std::function<void(core::Result<core::Value>)> completion;
    };
    std::shared_ptr<ServerTrust> myServerTrust;
    std::set<std::string> myPageHandlerNames;
    std::vector<PendingEvaluation> myPendingEvaluations;
    std::uint64_t myNavigationIdentifier = 0;
};

class QV_WEB_EXPORT ScriptedLegacyEngine : public ScriptedEngine<LegacyWebEngine> {
public:
    ScriptedLegacyEngine();
    ~ScriptedLegacyEngine() override;

    // The globals the page has now.
    const std::set<std::string>& pageGlobals() const { return myPageGlobals; }
    // What the synchronous evaluation answers for a script ("" for every script unless set).
    void setEvaluationAnswerer(std::function<std::string(const std::string& script)> answerer) {
        myAnswerer = std::move(answerer);
    }

    // The page's side.
    void fireDidFinishLoadForFrame(const WebFrame& frame);
    void fireDidFailLoadWithError(const core::Error& error, const WebFrame& frame);
    void fireDidReceiveAuthenticationChallenge(const AuthenticationChallenge& challenge);
    // A load of url served by the legacy contract (resource-load delegate, protocol classes).
    // Null for a URL that does not parse.
    std::shared_ptr<ScriptedSchemeTask> startResourceLoad(std::string_view url);
    void stopResourceLoad(const std::shared_ptr<ScriptedSchemeTask>& task);
    // The page calls window[key].postMessage(body): the reply, or none when the page has no
    // such global.
    std::optional<core::Value> pagePostMessage(const std::string& key, std::string_view bodyJSON);
    // Asks the policy delegate (use without one); none while it has not answered.
    std::optional<NavigationPolicy> askNavigationPolicy(const NavigationAction& action, const WebFrame& frame);
    std::optional<NavigationPolicy> askNewWindowPolicy(const NavigationAction& action, const std::string& frameName);

private:
    std::optional<NavigationPolicy>
    ask(const std::function<void(PolicyDelegate&, std::shared_ptr<PolicyDecisionListener>)>& question);
    std::string stringByEvaluatingJavaScriptFromString_impl(const std::string& script) override;
    void setWindowScriptObjectValue_impl(const std::string& key, bool isNew) override;
    void removeWindowScriptObjectValue_impl(const std::string& key, bool existed) override;

    std::set<std::string> myPageGlobals;
    std::function<std::string(const std::string&)> myAnswerer;
};

class QV_WEB_EXPORT ScriptedEngineProvider : public EngineProvider {
public:
    // A new scripted provider, installed as the shared one.
    static std::shared_ptr<ScriptedEngineProvider> install();

    void setHasModernEngine(bool has) { myHasModernEngine = has; }
    void setAcceptsURLSchemeHandlers(bool accepts) { myAcceptsURLSchemeHandlers = accepts; }

    // The engines made so far that are still alive, oldest first.
    std::vector<std::shared_ptr<ScriptedModernEngine>> modernEngines() const;
    std::vector<std::shared_ptr<ScriptedLegacyEngine>> legacyEngines() const;
    // Certificates allowed so far: (host, PEM).
    const std::vector<std::pair<std::string, std::string>>& allowedCertificates() const { return myAllowed; }

private:
    bool hasModernEngine_impl() const override { return myHasModernEngine; }
    std::optional<ModernConfiguration> makeModernConfiguration_impl() const override;
    std::shared_ptr<ModernWebEngine> makeModernEngine_impl(ModernConfiguration configuration) override;
    std::shared_ptr<LegacyWebEngine> makeLegacyEngine_impl() override;
    core::Result<void> allowTLSCertificateForHost_impl(std::string_view certificatePEM,
                                                       const std::string& host) override;

    bool myHasModernEngine = true;
    bool myAcceptsURLSchemeHandlers = true;
    std::vector<std::weak_ptr<ScriptedModernEngine>> myModernEngines;
    std::vector<std::weak_ptr<ScriptedLegacyEngine>> myLegacyEngines;
    std::vector<std::pair<std::string, std::string>> myAllowed;
};

}  // namespace qv::web::scripted
