/*
 * Passes messages posted by a page's script to a handler: the body is read as JSON, and the
 * handler's result goes back to the caller. A lock guards the handler, and scripts see just the
 * selector "postMessage:", under the name postMessage.
 */
#include <QVHelp/QVHelpScriptRunner.h>

#include <qv/foundation/JSON.h>

namespace qv::help {

QVHelpScriptHandler QVHelpScriptRunner::handler() const {
    std::lock_guard guard(myLock);
    return myHandler;
}

void QVHelpScriptRunner::setHandler(QVHelpScriptHandler handler) {
    std::lock_guard guard(myLock);
    myHandler = std::move(handler);
}

qv::core::Value QVHelpScriptRunner::postMessage(std::string_view body) {
    // Works on a copy, so the lock is not held while the handler runs and the handler may be
    // replaced meanwhile.
    const auto current = handler();
    if (!current) return {};
    // A body that is not valid JSON reaches the handler as an empty value.
    return current(qv::foundation::readJSONData(body).value_or(qv::core::Value()));
}

std::string QVHelpScriptRunner::webScriptNameForSelector(std::string_view selector) {
    return selector == "postMessage:" ? "postMessage" : std::string(selector);
}

bool QVHelpScriptRunner::isSelectorExcludedFromWebScript(std::string_view selector) {
    return selector != "postMessage:";
}

}  // namespace qv::help
