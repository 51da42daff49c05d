#pragma once

#include <QVKit/QVKitExport.h>

#include <qv/core/Value.h>
#include <qv/foundation/NumberFormatter.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace qv::kit {

using NumberFormatter = qv::foundation::NumberFormatter;

// A number format safe to share between threads: every conversion holds a recursive lock on
// the wrapped formatter. At most 8 fraction digits (and 20 significant ones).
class QVKIT_EXPORT QVNumberFormatter {
public:
    QVNumberFormatter();

    static std::shared_ptr<QVNumberFormatter> init() { return std::make_shared<QVNumberFormatter>(); }
    // The one shared instance, made once per process.
    static std::shared_ptr<QVNumberFormatter> sharedNumberFormatter();

    std::string convertToString(const qv::core::Value& number);
    // None when the text is not a number.
    std::optional<qv::core::Value> convertFromString(const std::string& text);

    std::string locale();
    // An unchanged locale keeps the wrapped formatter's built state.
    void setLocale(const std::string& identifier);

    // For settings beyond the defaults; hold formatterLock() while using it on a shared object.
    NumberFormatter& formatter() { return *myFormatter; }
    std::recursive_mutex& formatterLock() { return myFormatterLock; }

private:
    std::recursive_mutex myFormatterLock;
    std::unique_ptr<NumberFormatter> myFormatter;
};

}  // namespace qv::kit
