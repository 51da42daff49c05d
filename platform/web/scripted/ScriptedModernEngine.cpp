/*
 * Plays a modern engine with no page behind it, with the test deciding when things happen. Scripts
 * to evaluate wait in a queue until the test answers them, and navigation callbacks go to the
 * current delegate, stamped with the running navigation's number. Posted messages pass only for
 * names that were added and not removed. Scheme loads go to the handler the configuration has for
 * the scheme, and the returned task shows what that handler answered.
 */
#include <utility>
#include "qv/web/scripted/ScriptedEngines.h"

#include "qv/ui/View.h"

namespace qv::web::scripted {

ScriptedModernEngine::ScriptedModernEngine(ModernConfiguration configuration)
    : ScriptedEngine(std::move(configuration)) {
    myView = ui::View::make();
}

ScriptedModernEngine::~ScriptedModernEngine() = default;

void ScriptedModernEngine::evaluateJavaScript_impl(const std::string& script,
                                                   std::function<void(core::Result<core::Value>)> completion) {
    record("evaluateJavaScript", {script});
    // The completion is only stored here. If the engine is destroyed while evaluations are
    // pending, their completions are never called.
    myPendingEvaluations.push_back({script, std::move(completion)});
}

std::shared_ptr<ServerTrust> ScriptedModernEngine::serverTrust_impl() const {
    record("serverTrust");
    return myServerTrust;
}

void ScriptedModernEngine::addScriptMessageHandler_impl(const std::string& name) {
    record("addScriptMessageHandler", {name});
    myPageHandlerNames.insert(name);
}

void ScriptedModernEngine::removeScriptMessageHandler_impl(const std::string& name, bool wasRegistered) {
    record("removeScriptMessageHandlerForName", {name});
    // The call is recorded either way, but the page's names change only when the handler was
    // registered.
    if (wasRegistered) myPageHandlerNames.erase(name);
}

Navigation ScriptedModernEngine::navigation(const std::optional<std::string>& url) const {
    // Falls back from url to the engine's URL, then to an empty string.
    return Navigation{myNavigationIdentifier, url.value_or(myURL.value_or(""))};
}

void ScriptedModernEngine::fireDidStartProvisionalNavigation(std::optional<std::string> url) {
    // The first start gets number 1, and the commit, finish or failure fired after it carries the
    // same number until the next start. A callback fired before any start carries 0. The number
    // advances even without a delegate.
    ++myNavigationIdentifier;
    if (url) myURL = url;
    if (auto delegate = navigationDelegate()) delegate->webViewDidStartProvisionalNavigation(*this, navigation(url));
}

void ScriptedModernEngine::fireDidCommitNavigation(std::optional<std::string> url) {
    if (url) myURL = url;
    if (auto delegate = navigationDelegate()) delegate->webViewDidCommitNavigation(*this, navigation(url));
}

void ScriptedModernEngine::fireDidFinishNavigation(std::optional<std::string> url) {
    // Here and in the two failure callbacks url is only reported. Start and commit also store it
    // as the engine's URL.
    if (auto delegate = navigationDelegate()) delegate->webViewDidFinishNavigation(*this, navigation(url));
}

void ScriptedModernEngine::fireDidFailProvisionalNavigation(const core::Error& error, std::optional<std::string> url) {
    if (auto delegate = navigationDelegate())
        delegate->webViewDidFailProvisionalNavigation(*this, navigation(url), error);
}

void ScriptedModernEngine::fireDidFailNavigation(const core::Error& error, std::optional<std::string> url) {
    if (auto delegate = navigationDelegate()) delegate->webViewDidFailNavigation(*this, navigation(url), error);
}

bool ScriptedModernEngine::postScriptMessage(const std::string& name, std::string bodyJSON, bool isMainFrame) {
    if (!myPageHandlerNames.contains(name)) return false;
    deliverScriptMessage(ScriptMessage{name, std::move(bodyJSON), isMainFrame});
    return true;
}

std::optional<std::string> ScriptedModernEngine::nextPendingScript() const {
    if (myPendingEvaluations.empty()) return std::nullopt;
    return myPendingEvaluations.front().script;
}

bool ScriptedModernEngine::answerNextEvaluation(core::Result<core::Value> result) {
    if (myPendingEvaluations.empty()) return false;
    // Taken out of the queue before its completion runs, since the completion may evaluate another
    // script or answer the next one. With A and B pending, answering A with a completion that
    // evaluates C leaves B, C; were A still at the front, a nested answer would reach A again.
    PendingEvaluation evaluation = std::move(myPendingEvaluations.front());
    myPendingEvaluations.erase(myPendingEvaluations.begin());
    if (evaluation.completion) evaluation.completion(std::move(result));
    return true;
}

std::shared_ptr<ScriptedSchemeTask> ScriptedModernEngine::startSchemeTask(std::string_view url) {
    std::optional<foundation::URL> parsed = foundation::URL::URLWithString(url);
    if (!parsed) return nullptr;
    std::shared_ptr<URLSchemeHandler> handler = configuration().urlSchemeHandlerForURLScheme(parsed->scheme());
    if (!handler) return nullptr;
    auto task = ScriptedSchemeTask::make(URLRequest(*parsed));
    handler->webViewStartURLSchemeTask(*this, task);
    return task;
}

void ScriptedModernEngine::stopSchemeTask(const std::shared_ptr<ScriptedSchemeTask>& task) {
    if (!task) return;
    // Stopped before the handler is told, so whatever it answers from its stop callback is
    // dropped.
    task->stop();
    if (auto handler = configuration().urlSchemeHandlerForURLScheme(task->request().url().scheme()))
        handler->webViewStopURLSchemeTask(*this, task);
}

void ScriptedModernEngine::askNavigationPolicy(const NavigationAction& action,
                                               std::function<void(NavigationPolicy)> answer) {
    auto delegate = navigationDelegate();
    if (!delegate) {
        // Answered before returning, so the form that returns the decision gives Allow here, not
        // none.
        answer(NavigationPolicy::Allow);
        return;
    }
    // Only the first answer counts, as with the engine's own decision handler.
    auto once = std::make_shared<std::function<void(NavigationPolicy)>>(std::move(answer));
    delegate->webViewDecidePolicyForNavigationAction(*this, action, [once](NavigationPolicy policy) {
        // The exchange empties the shared function before the call, so a second answer, even one
        // given from inside the first, finds nothing to call.
        if (auto answer = std::exchange(*once, nullptr)) answer(policy);
    });
}

std::optional<NavigationPolicy> ScriptedModernEngine::askNavigationPolicy(const NavigationAction& action) {
    // Shared because the delegate may answer after this method has returned; the caller then has
    // none and does not see the late decision.
    auto decision = std::make_shared<std::optional<NavigationPolicy>>();
    askNavigationPolicy(action, [decision](NavigationPolicy policy) { *decision = policy; });
    return *decision;
}

}  // namespace qv::web::scripted
