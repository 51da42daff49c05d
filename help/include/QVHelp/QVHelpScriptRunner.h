#pragma once

// The legacy engine's bridge object: a page global whose postMessage calls one native handler
// and hands its reply back to the page at once. Main thread only (the engine calls it there).

#include <QVHelp/QVHelpExport.h>

#include <qv/core/Value.h>
#include <qv/web/ScriptMessage.h>

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace qv::help {

// A page-script handler: the posted body (parsed from its JSON text; none when it is not JSON)
// in, the reply out.
using QVHelpScriptHandler = std::function<qv::core::Value(const qv::core::Value& body)>;

class QVHELP_EXPORT QVHelpScriptRunner : public qv::web::ScriptObject {
public:
    QVHelpScriptHandler handler() const;
    void setHandler(QVHelpScriptHandler handler);

    // The handler's reply; none without a handler.
    qv::core::Value postMessage(std::string_view body) override;

    // What the page sees: "postMessage" is the one operation it may call.
    static std::string webScriptNameForSelector(std::string_view selector);
    static bool isSelectorExcludedFromWebScript(std::string_view selector);

private:
    mutable std::mutex myLock;
    QVHelpScriptHandler myHandler;
};

}  // namespace qv::help
