/*
 * Registers handlers for custom URL schemes and for named script messages. The first registration
 * of a scheme or name wins, and a later one returns false. Messages are routed by name to handlers
 * that are held weakly.
 */
#include "qv/web/ModernWebEngine.h"

#include "EngineSchemes.h"

namespace qv::web {

bool ModernConfiguration::setURLSchemeHandler(std::shared_ptr<URLSchemeHandler> handler, const std::string& scheme) {
    if (!myAcceptsURLSchemeHandlers || !handler || scheme.empty() || isEngineScheme(scheme)) return false;
    // emplace leaves an existing handler in place, and its second member reports whether this one
    // went in.
    return myHandlers.emplace(scheme, std::move(handler)).second;
}

std::shared_ptr<URLSchemeHandler> ModernConfiguration::urlSchemeHandlerForURLScheme(std::string_view scheme) const {
    auto found = myHandlers.find(scheme);
    return found == myHandlers.end() ? nullptr : found->second;
}

bool ModernWebEngine::addScriptMessageHandler(std::weak_ptr<ScriptMessageHandler> handler, const std::string& name) {
    if (name.empty() || myMessageHandlers.contains(name)) return false;
    myMessageHandlers.emplace(name, std::move(handler));
    addScriptMessageHandler_impl(name);
    return true;
}

void ModernWebEngine::removeScriptMessageHandlerForName(const std::string& name) {
    const bool wasRegistered = myMessageHandlers.erase(name) > 0;
    removeScriptMessageHandler_impl(name, wasRegistered);
}

void ModernWebEngine::deliverScriptMessage(const ScriptMessage& message) {
    auto found = myMessageHandlers.find(message.name);
    if (found == myMessageHandlers.end()) return;
    // A handler that has been destroyed gets nothing, but its name stays taken until it is
    // removed.
    if (auto handler = found->second.lock()) handler->userContentControllerDidReceiveScriptMessage(*this, message);
}

}  // namespace qv::web
