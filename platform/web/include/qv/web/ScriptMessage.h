#pragma once

// The page → native message channels. Modern kind: a page posts through
// window.webkit.messageHandlers.<name>.postMessage(body) and the handler registered under that
// name receives the body as JSON text, with no reply. Legacy kind: a page global <name> whose
// postMessage(body) returns the native object's reply to the page at once.

#include <string>
#include <string_view>

#include "qv/core/Value.h"
#include "qv/web/Export.h"

namespace qv::web {

class ModernWebEngine;

struct ScriptMessage {
    std::string name;
    std::string body;         // JSON text of the posted value ("null" for undefined)
    // WebKitGTK engines deliver only messages of the main frame of a page their owner loaded
    // (WebKitGTK itself does not say which frame posted): always true there.
    bool isMainFrame = true;
};

class QV_WEB_EXPORT ScriptMessageHandler {
public:
    virtual ~ScriptMessageHandler() = default;
    virtual void userContentControllerDidReceiveScriptMessage(ModernWebEngine& engine,
                                                              const ScriptMessage& message) = 0;
};

// A legacy page global. body is the JSON text of the posted value; the reply goes back to the
// page as the result of postMessage (a none value gives null). Runs on the main thread while the
// page waits, so it must answer quickly.
class QV_WEB_EXPORT ScriptObject {
public:
    virtual ~ScriptObject() = default;
    virtual core::Value postMessage(std::string_view body) = 0;
};

}  // namespace qv::web
