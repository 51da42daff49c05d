#pragma once

#include <QVKit/QVKitExport.h>

#include <qv/core/Value.h>
#include <qv/foundation/FormatterReplicas.h>
#include <qv/foundation/NumberFormatter.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qv::kit {

using NumberFormatter = qv::foundation::NumberFormatter;

// A number format safe to share between threads: reads and changes of the wrapped formatter
// hold its lock, one at a time; conversions run on the calling thread's replica of it, so
// threads converting at the same time do not wait for one another. A conversion that starts
// after a change has returned sees it. At most 8 fraction digits (and 20 significant ones).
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

    // A copy of the wrapped formatter's settings. Change the object through changeFormatter(),
    // never through a formatter held outside it.
    std::shared_ptr<const NumberFormatter> formatter();
    // Runs change on the wrapped formatter, all of it before any other change and before every
    // conversion that starts after this returns; change must not call back into this object.
    void changeFormatter(const std::function<void(NumberFormatter&)>& change);

private:
    qv::foundation::FormatterReplicas<NumberFormatter> myFormatter;
};

}  // namespace qv::kit
