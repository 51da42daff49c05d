/*
 * Converts between dates and text through a wrapped formatter that may be absent, in which case
 * conversions give "" or none. Conversions go straight to myFormatter's use(), while reading or
 * changing the settings first goes through the object's own serial queue. A subclass supplies a
 * pattern and an optional set-up step, and both end up in the one settings object the constructor
 * hands to myFormatter.
 */
#include <QVKit/QVDateFormatter.h>

#include "SharedInstance.h"

namespace qv::kit {

namespace {

// setUp runs last so that it can override the base values: QVSortableDateFormatter replaces
// en_US_POSIX with en_US this way. The POSIX locale keeps fixed patterns independent of the user's
// own settings.
DateFormatter baseSettings(const std::string& pattern, const std::function<void(DateFormatter&)>& setUp) {
    DateFormatter settings;
    settings.setDateFormat(pattern);
    settings.setLocale("en_US_POSIX");
    settings.setTimeZone("GMT");
    if (setUp) setUp(settings);
    return settings;
}

}  // namespace

QVDateFormatter::QVDateFormatter(std::string className, const std::string& pattern,
                                 const std::function<void(DateFormatter&)>& setUp)
    : QVSynchronizable(std::move(className)), myFormatter(baseSettings(pattern, setUp)) {}

std::shared_ptr<QVDateFormatter> QVDateFormatter::init() { return std::make_shared<QVDateFormatter>(); }

std::shared_ptr<QVDateFormatter> QVDateFormatter::initWithFormat(const std::optional<std::string>& pattern) {
    if (!pattern || pattern->empty()) return nullptr;
    return std::make_shared<QVDateFormatter>("QVDateFormatter", *pattern);
}

std::shared_ptr<QVDateFormatter> QVDateFormatter::sharedDateFormatter() { return sharedInstance<QVDateFormatter>(); }

// Waits for work to finish and passes on its result, so lambdas may capture the caller's locals by
// reference. Defined above its callers because its return type is deduced from the body.
template <class Work>
auto QVDateFormatter::onQueue(Work&& work) {
    return queue()->sync(std::forward<Work>(work));
}

std::string QVDateFormatter::stringFromDate(const std::optional<qv::core::Date>& date) {
    if (!date) return {};
    return myFormatter.use([&](std::optional<DateFormatter>& wrapped) {
        return wrapped ? wrapped->stringFromDate(*date) : std::string();
    });
}

std::optional<qv::core::Date> QVDateFormatter::dateFromString(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    return myFormatter.use(
        [&](std::optional<DateFormatter>& wrapped) { return wrapped ? wrapped->dateFromString(*text) : std::nullopt; });
}

std::string QVDateFormatter::timeZone() {
    return onQueue([&] {
        return myFormatter.read(
            [](const std::optional<DateFormatter>& wrapped) { return wrapped ? wrapped->timeZone() : std::string(); });
    });
}

// Comparing and setting happen inside one change, so no other change comes between them. Returning
// false reports that nothing was altered.
void QVDateFormatter::setTimeZone(const std::string& identifier) {
    onQueue([&] {
        myFormatter.change([&](std::optional<DateFormatter>& wrapped) {
            if (!wrapped || wrapped->timeZone() == identifier) return false;
            wrapped->setTimeZone(identifier);
            return true;
        });
    });
}

std::shared_ptr<const DateFormatter> QVDateFormatter::formatter() {
    return onQueue([&] {
        return myFormatter.read([](const std::optional<DateFormatter>& wrapped) {
            return wrapped ? std::make_shared<const DateFormatter>(*wrapped) : nullptr;
        });
    });
}

void QVDateFormatter::setFormatter(std::optional<DateFormatter> formatter) {
    onQueue(
        [&] { myFormatter.change([&](std::optional<DateFormatter>& wrapped) { wrapped = std::move(formatter); }); });
}

void QVDateFormatter::changeFormatter(const std::function<void(DateFormatter&)>& change) {
    onQueue([&] {
        myFormatter.change([&](std::optional<DateFormatter>& wrapped) {
            if (!wrapped) return false;
            change(*wrapped);
            return true;
        });
    });
}

}  // namespace qv::kit
