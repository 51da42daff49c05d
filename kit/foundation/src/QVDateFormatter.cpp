#include <QVKit/QVDateFormatter.h>

#include "SharedInstance.h"

namespace qv::kit {

QVDateFormatter::QVDateFormatter(std::string className, const std::string& pattern)
    : QVSynchronizable(std::move(className)), myFormatter(std::make_shared<DateFormatter>()) {
    myFormatter->setDateFormat(pattern);
    myFormatter->setLocale("en_US_POSIX");
    myFormatter->setTimeZone("GMT");
}

std::shared_ptr<QVDateFormatter> QVDateFormatter::init() { return std::make_shared<QVDateFormatter>(); }

std::shared_ptr<QVDateFormatter> QVDateFormatter::initWithFormat(const std::optional<std::string>& pattern) {
    if (!pattern || pattern->empty()) return nullptr;
    return std::make_shared<QVDateFormatter>("QVDateFormatter", *pattern);
}

std::shared_ptr<QVDateFormatter> QVDateFormatter::sharedDateFormatter() { return sharedInstance<QVDateFormatter>(); }

std::string QVDateFormatter::stringFromDate(const std::optional<qv::core::Date>& date) {
    const auto wrapped = formatter();
    if (!date || !wrapped) return {};
    return queue()->sync([&] { return wrapped->stringFromDate(*date); });
}

std::optional<qv::core::Date> QVDateFormatter::dateFromString(const std::optional<std::string>& text) {
    const auto wrapped = formatter();
    if (!text || text->empty() || !wrapped) return std::nullopt;
    return queue()->sync([&] { return wrapped->dateFromString(*text); });
}

std::string QVDateFormatter::timeZone() const {
    const auto wrapped = formatter();
    return wrapped ? wrapped->timeZone() : std::string();
}

void QVDateFormatter::setTimeZone(const std::string& identifier) {
    const auto wrapped = formatter();
    // An unchanged zone keeps the wrapped formatter's built state.
    if (wrapped && wrapped->timeZone() != identifier) wrapped->setTimeZone(identifier);
}

std::shared_ptr<DateFormatter> QVDateFormatter::formatter() const {
    std::lock_guard<std::mutex> hold(myFormatterLock);
    return myFormatter;
}

void QVDateFormatter::setFormatter(std::shared_ptr<DateFormatter> formatter) {
    std::lock_guard<std::mutex> hold(myFormatterLock);
    myFormatter = std::move(formatter);
}

}  // namespace qv::kit
