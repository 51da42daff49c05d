/*
 * Passes messages posted by page script to a handler it holds weakly. The modern engine's callback
 * drops the answer, while postMessage returns it to the script. Once the handler is gone or empty,
 * the answer is an empty value.
 */
#include <QVKit/ScriptRunner.h>

namespace qv::kit {

std::optional<std::string> ScriptRunner::reply(std::string_view body) const {
    const auto handler = myHandler.lock();
    if (!handler || !*handler) return std::nullopt;
    return (*handler)(std::string(body));
}

void ScriptRunner::userContentControllerDidReceiveScriptMessage(qv::web::ModernWebEngine&,
                                                                const qv::web::ScriptMessage& message) {
    (void)reply(message.body);
}

qv::core::Value ScriptRunner::postMessage(std::string_view body) {
    const auto answer = reply(body);
    return answer ? qv::core::Value(*answer) : qv::core::Value();
}

// Must agree with the exclusion test below: one selector is open to script, under its name without
// the colon.
std::string ScriptRunner::webScriptNameForSelector(const std::string& selector) {
    return selector == "postMessage:" ? "postMessage" : selector;
}

bool ScriptRunner::isSelectorExcludedFromWebScript(const std::string& selector) { return selector != "postMessage:"; }

}  // namespace qv::kit
