#pragma once

// The receiver of a page's "action" messages. A delegate lists the operations a page may call,
// by name; the page's message names one, and the operation gets the whole decoded message and
// returns the reply (none: no reply). Nothing a page sends calls anything else.

#include <QVKit/QVKitExport.h>

#include <qv/core/Value.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace qv::kit {

using QVWebViewOperation = std::function<std::optional<std::string>(const qv::core::Value& message)>;
using QVWebViewOperations = std::map<std::string, QVWebViewOperation, std::less<>>;

class QVKIT_EXPORT QVWebViewDelegate {
public:
    virtual ~QVWebViewDelegate() = default;
    virtual const QVWebViewOperations& webViewOperations() const = 0;

    // Whether a name can denote an operation at all: letters, digits, "_" and ":" (the
    // keyword form "save:"), not beginning with a digit, at most 256 characters.
    static bool isOperationName(const std::string& name);
};

}  // namespace qv::kit
