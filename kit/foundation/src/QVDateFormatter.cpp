/*
 * Converts between dates and text through one wrapped formatter per object. After construction,
 * the methods that touch the formatter go through onFormatter, which runs their work on the
 * object's queue and under its lock, so a read never meets a half-made change. The wrapped
 * formatter is optional: once setFormatter has emptied it, conversions give empty results and
 * changes do nothing until another is set.
 */
#include <QVKit/QVDateFormatter.h>

#include "SharedInstance.h"

namespace qv::kit {

QVDateFormatter::QVDateFormatter(std::string className, const std::string& pattern,
                                 const std::function<void(DateFormatter&)>& setUp)
    : QVSynchronizable(std::move(className)), myFormatter(std::in_place) {
    myFormatter->setDateFormat(pattern);
    myFormatter->setLocale("en_US_POSIX");
    myFormatter->setTimeZone("GMT");
    // Runs last, so a subclass can override the pattern, the POSIX locale and the GMT zone set
    // above.
    if (setUp) setUp(*myFormatter);
}

std::shared_ptr<QVDateFormatter> QVDateFormatter::init() { return std::make_shared<QVDateFormatter>(); }

std::shared_ptr<QVDateFormatter> QVDateFormatter::initWithFormat(const std::optional<std::string>& pattern) {
    if (!pattern || pattern->empty()) return nullptr;
    return std::make_shared<QVDateFormatter>("QVDateFormatter", *pattern);
}

std::shared_ptr<QVDateFormatter> QVDateFormatter::sharedDateFormatter() { return sharedInstance<QVDateFormatter>(); }

// The work gets the optional itself, not the formatter in it, so that setFormatter can replace or
// empty it.
template <class Work>
auto QVDateFormatter::onFormatter(Work&& work) {
    return queue()->sync([&] {
        std::lock_guard<std::mutex> hold(myFormatterLock);
        return work(myFormatter);
    });
}

std::string QVDateFormatter::stringFromDate(const std::optional<qv::core::Date>& date) {
    if (!date) return {};
    return onFormatter([&](std::optional<DateFormatter>& wrapped) {
        return wrapped ? wrapped->stringFromDate(*date) : std::string();
    });
}

std::optional<qv::core::Date> QVDateFormatter::dateFromString(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    return onFormatter(
        [&](std::optional<DateFormatter>& wrapped) { return wrapped ? wrapped->dateFromString(*text) : std::nullopt; });
}

std::string QVDateFormatter::timeZone() {
    return onFormatter(
        [](std::optional<DateFormatter>& wrapped) { return wrapped ? wrapped->timeZone() : std::string(); });
}

void QVDateFormatter::setTimeZone(const std::string& identifier) {
    onFormatter([&](std::optional<DateFormatter>& wrapped) {
        if (wrapped && wrapped->timeZone() != identifier) wrapped->setTimeZone(identifier);
    });
}

// Hands out a copy made under the lock, so later changes to the wrapped formatter don't reach it.
std::shared_ptr<const DateFormatter> QVDateFormatter::formatter() {
    return onFormatter([](std::optional<DateFormatter>& wrapped) {
        return wrapped ? std::make_shared<const DateFormatter>(*wrapped) : nullptr;
    });
}

void QVDateFormatter::setFormatter(std::optional<DateFormatter> formatter) {
    onFormatter([&](std::optional<DateFormatter>& wrapped) { wrapped = std::move(formatter); });
}

// The change runs with the lock held, and the mutex is not recursive: it must not call back into
// this object.
void QVDateFormatter::changeFormatter(const std::function<void(DateFormatter&)>& change) {
    onFormatter([&](std::optional<DateFormatter>& wrapped) {
        if (wrapped) change(*wrapped);
    });
}

}  // namespace qv::kit
