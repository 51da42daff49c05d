/*
 * Converts between numbers and text with one wrapped formatter that, unlike the date formatter's,
 * is always present. Conversions go through myFormatter's use(), settings through its read() and
 * change(), with no queue in between.
 */
#include <QVKit/QVNumberFormatter.h>

#include "SharedInstance.h"

namespace qv::kit {

namespace {

NumberFormatter defaultSettings() {
    NumberFormatter settings;
    settings.setMaximumFractionDigits(8);
    settings.setMaximumSignificantDigits(20);
    return settings;
}

}  // namespace

QVNumberFormatter::QVNumberFormatter() : myFormatter(defaultSettings()) {}

std::shared_ptr<QVNumberFormatter> QVNumberFormatter::sharedNumberFormatter() {
    return sharedInstance<QVNumberFormatter>();
}

std::string QVNumberFormatter::convertToString(const qv::core::Value& number) {
    return myFormatter.use([&](NumberFormatter& wrapped) { return wrapped.stringFromNumber(number); });
}

std::optional<qv::core::Value> QVNumberFormatter::convertFromString(const std::string& text) {
    return myFormatter.use([&](NumberFormatter& wrapped) { return wrapped.numberFromString(text); });
}

std::string QVNumberFormatter::locale() {
    return myFormatter.read([](const NumberFormatter& wrapped) { return wrapped.locale(); });
}

// Returning false for an equal identifier tells myFormatter that nothing changed, which spares the
// built state.
void QVNumberFormatter::setLocale(const std::string& identifier) {
    myFormatter.change([&](NumberFormatter& wrapped) {
        if (wrapped.locale() == identifier) return false;
        wrapped.setLocale(identifier);
        return true;
    });
}

// The copy is made inside read(), so no change can be half done in it, and later changes do not
// reach it.
std::shared_ptr<const NumberFormatter> QVNumberFormatter::formatter() {
    return myFormatter.read(
        [](const NumberFormatter& wrapped) { return std::make_shared<const NumberFormatter>(wrapped); });
}

// The lambda returns nothing, so unlike setLocale it cannot report that the settings stayed the
// same.
void QVNumberFormatter::changeFormatter(const std::function<void(NumberFormatter&)>& change) {
    myFormatter.change([&](NumberFormatter& wrapped) { change(wrapped); });
}

}  // namespace qv::kit
