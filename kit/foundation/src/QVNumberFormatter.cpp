/*
 * Converts numbers to text and back with one formatter, and takes the object's lock for each use
 * of it. Users of the shared instance also share its locale, so setting it changes the results for
 * all of them.
 */
#include <QVKit/QVNumberFormatter.h>

#include "SharedInstance.h"

namespace qv::kit {

// Set before the object can be shared, so no lock is needed.
QVNumberFormatter::QVNumberFormatter() : myFormatter(std::make_unique<NumberFormatter>()) {
    myFormatter->setMaximumFractionDigits(8);
    myFormatter->setMaximumSignificantDigits(20);
}

std::shared_ptr<QVNumberFormatter> QVNumberFormatter::sharedNumberFormatter() {
    return sharedInstance<QVNumberFormatter>();
}

std::string QVNumberFormatter::convertToString(const qv::core::Value& number) {
    std::lock_guard<std::recursive_mutex> hold(myFormatterLock);
    return myFormatter->stringFromNumber(number);
}

std::optional<qv::core::Value> QVNumberFormatter::convertFromString(const std::string& text) {
    std::lock_guard<std::recursive_mutex> hold(myFormatterLock);
    return myFormatter->numberFromString(text);
}

std::string QVNumberFormatter::locale() {
    std::lock_guard<std::recursive_mutex> hold(myFormatterLock);
    return myFormatter->locale();
}

void QVNumberFormatter::setLocale(const std::string& identifier) {
    std::lock_guard<std::recursive_mutex> hold(myFormatterLock);
    // An unchanged locale is not set again, which spares the formatter needless work.
    if (myFormatter->locale() != identifier) myFormatter->setLocale(identifier);
}

}  // namespace qv::kit
