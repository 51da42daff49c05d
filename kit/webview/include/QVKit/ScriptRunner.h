#pragma once

// Carries a page's messages of one name to their handler: the modern engine's message handler
// (no reply reaches the page) and the legacy engine's page global, whose postMessage answers at
// once. The runner does not own the handler: once the view's tables drop it, messages go
// nowhere and the reply is none.

#include <QVKit/QVKitExport.h>

#include <qv/web/ScriptMessage.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qv::kit {

using QVScriptHandler = std::function<std::optional<std::string>(const std::string& body)>;

class QVKIT_EXPORT ScriptRunner : public qv::web::ScriptMessageHandler, public qv::web::ScriptObject {
public:
    explicit ScriptRunner(std::weak_ptr<const QVScriptHandler> handler) : myHandler(std::move(handler)) {}

    // The handler's reply to body (none without a handler): a legacy page's postMessage.
    qv::core::Value postMessage(std::string_view body) override;
    // A modern page's post: the reply is dropped.
    void userContentControllerDidReceiveScriptMessage(qv::web::ModernWebEngine& engine,
                                                      const qv::web::ScriptMessage& message) override;

    // What the legacy engine's scripts may see of the runner: postMessage only, by that name.
    static std::string webScriptNameForSelector(const std::string& selector);
    static bool isSelectorExcludedFromWebScript(const std::string& selector);

private:
    std::optional<std::string> reply(std::string_view body) const;

    std::weak_ptr<const QVScriptHandler> myHandler;
};

}  // namespace qv::kit
