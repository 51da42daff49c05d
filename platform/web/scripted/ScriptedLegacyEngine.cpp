/*
 * Plays a legacy engine with no page behind it. Calls from native code are recorded, while page
 * events go to the delegate set at that moment and are dropped when there is none. The set and
 * remove hooks maintain the page's globals, which decide whether a posted message gets through.
 * Resource loads and policy questions pass out a task or a listener, and the answer is read back
 * from that object.
 */
#include "qv/web/scripted/ScriptedEngines.h"

#include "qv/ui/View.h"

namespace qv::web::scripted {

ScriptedLegacyEngine::ScriptedLegacyEngine() { myView = ui::View::make(); }
ScriptedLegacyEngine::~ScriptedLegacyEngine() = default;

std::string ScriptedLegacyEngine::stringByEvaluatingJavaScriptFromString_impl(const std::string& script) {
    // Recorded before the answerer runs, so an answerer that reads calls() finds its own script
    // there.
    record("stringByEvaluatingJavaScriptFromString", {script});
    return myAnswerer ? myAnswerer(script) : std::string();
}

void ScriptedLegacyEngine::setWindowScriptObjectValue_impl(const std::string& key, bool) {
    record("setWindowScriptObjectValue", {key});
    myPageGlobals.insert(key);
}

void ScriptedLegacyEngine::removeWindowScriptObjectValue_impl(const std::string& key, bool) {
    record("removeWindowScriptObjectValue", {key});
    myPageGlobals.erase(key);
}

void ScriptedLegacyEngine::fireDidFinishLoadForFrame(const WebFrame& frame) {
    if (auto delegate = frameLoadDelegate()) delegate->webViewDidFinishLoadForFrame(*this, frame);
}

void ScriptedLegacyEngine::fireDidFailLoadWithError(const core::Error& error, const WebFrame& frame) {
    if (auto delegate = frameLoadDelegate()) delegate->webViewDidFailLoadWithError(*this, error, frame);
}

void ScriptedLegacyEngine::fireDidReceiveAuthenticationChallenge(const AuthenticationChallenge& challenge) {
    if (auto delegate = resourceLoadDelegate())
        delegate->webViewResourceDidReceiveAuthenticationChallenge(*this, 0, challenge, currentDataSource());
}

std::shared_ptr<ScriptedSchemeTask> ScriptedLegacyEngine::startResourceLoad(std::string_view url) {
    std::optional<foundation::URL> parsed = foundation::URL::URLWithString(url);
    if (!parsed) return nullptr;
    auto task = ScriptedSchemeTask::make(URLRequest(*parsed));
    startProtocolLoad(task);
    return task;
}

void ScriptedLegacyEngine::stopResourceLoad(const std::shared_ptr<ScriptedSchemeTask>& task) {
    if (!task) return;
    // Stopping the task first means that anything a protocol answers while it is being stopped is
    // dropped and adds no event. The stopped state replaces an earlier one, so finished() is false
    // from here on.
    task->stop();
    stopProtocolLoad(task);
}

std::optional<core::Value> ScriptedLegacyEngine::pagePostMessage(const std::string& key, std::string_view bodyJSON) {
    if (!myPageGlobals.contains(key)) return std::nullopt;
    return callWindowScriptObject(key, bodyJSON);
}

std::optional<NavigationPolicy> ScriptedLegacyEngine::ask(
    const std::function<void(PolicyDelegate&, std::shared_ptr<PolicyDecisionListener>)>& question) {
    // Shared with the listener because a delegate may keep the listener and answer after this
    // method has returned; a reference to a local would dangle by then. Such a late answer changes
    // only the shared value, not the copy already returned, so the caller still has none.
    auto decision = std::make_shared<std::optional<NavigationPolicy>>();
    auto listener =
        std::make_shared<PolicyDecisionListener>([decision](NavigationPolicy policy) { *decision = policy; });
    if (auto delegate = policyDelegate())
        question(*delegate, std::move(listener));
    else
        listener->use();
    return *decision;
}

std::optional<NavigationPolicy> ScriptedLegacyEngine::askNavigationPolicy(const NavigationAction& action,
                                                                          const WebFrame& frame) {
    // Capturing by reference works because ask calls the question before it returns and does not
    // store it.
    return ask([&](PolicyDelegate& delegate, std::shared_ptr<PolicyDecisionListener> listener) {
        delegate.webViewDecidePolicyForNavigationAction(*this, action, action.request, frame, std::move(listener));
    });
}

std::optional<NavigationPolicy> ScriptedLegacyEngine::askNewWindowPolicy(const NavigationAction& action,
                                                                         const std::string& frameName) {
    return ask([&](PolicyDelegate& delegate, std::shared_ptr<PolicyDecisionListener> listener) {
        delegate.webViewDecidePolicyForNewWindowAction(*this, action, action.request, frameName, std::move(listener));
    });
}

}  // namespace qv::web::scripted
