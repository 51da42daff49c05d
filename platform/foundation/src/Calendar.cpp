/*
 * Converts between points in time and calendar fields through one ICU Gregorian calendar owned by
 * each Calendar. components() loads a time and reads fields back, date() loads fields and reads a
 * time back; both overwrite the same ICU state, so each holds the engine's lock for the whole
 * exchange.
 */
#include "qv/foundation/Calendar.h"

#include "ICUText.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <mutex>

namespace qv::foundation {

// ICU calendars keep the date they compute with in themselves: every computation sets it, so
// one lock makes the const operations safe to share.
struct Calendar::Engine {
    std::mutex lock;
    std::unique_ptr<icu::GregorianCalendar> calendar;
};

Calendar::Calendar(std::unique_ptr<Engine> engine, std::string timeZone)
    : myEngine(std::move(engine)), myTimeZone(std::move(timeZone)) {}

Calendar::~Calendar() = default;

std::shared_ptr<Calendar> Calendar::gregorian(const std::string& timeZone) {
    UErrorCode status = U_ZERO_ERROR;
    auto engine = std::make_unique<Engine>();
    // The ICU calendar adopts the time zone object and deletes it, so nothing here frees it.
    engine->calendar = std::make_unique<icu::GregorianCalendar>(
        icu::TimeZone::createTimeZone(icutext::fromUTF8(timeZone)), icu::Locale::getRoot(), status);
    if (U_FAILURE(status)) return nullptr;
    return std::make_shared<Calendar>(std::move(engine), timeZone);
}

std::string Calendar::identifier() const { return myEngine->calendar->getType(); }

DateComponents Calendar::components(const core::Date& date) const {
    std::lock_guard<std::mutex> hold(myEngine->lock);
    icu::Calendar& calendar = *myEngine->calendar;
    UErrorCode status = U_ZERO_ERROR;
    calendar.setTime(icutext::toUDate(date), status);
    // ICU calls do nothing once status holds a failure, so the single check at the end covers
    // every read.
    const auto field = [&](UCalendarDateFields which) { return calendar.get(which, status); };
    DateComponents result;
    // Years before the common era count down from 1 in ICU's YEAR field; astronomical
    // numbering (0 for 1 BC) keeps the components a plain number line.
    result.year = field(UCAL_EXTENDED_YEAR);
    // ICU counts months from 0, so January reads as 0 and becomes 1.
    result.month = field(UCAL_MONTH) + 1;
    result.day = field(UCAL_DATE);
    result.weekday = field(UCAL_DAY_OF_WEEK);
    result.dayOfYear = field(UCAL_DAY_OF_YEAR);
    result.hour = field(UCAL_HOUR_OF_DAY);
    result.minute = field(UCAL_MINUTE);
    result.second = field(UCAL_SECOND);
    result.millisecond = field(UCAL_MILLISECOND);
    // A failure gives all zeros, recognisable by month 0, which no real date has.
    return U_SUCCESS(status) ? result : DateComponents{};
}

std::optional<core::Date> Calendar::date(const DateComponents& components) const {
    std::lock_guard<std::mutex> hold(myEngine->lock);
    icu::Calendar& calendar = *myEngine->calendar;
    // Drops the fields left by the previous conversion; a stale weekday or day of the year could
    // otherwise compete with the ones set below.
    calendar.clear();
    calendar.set(UCAL_EXTENDED_YEAR, components.year);
    calendar.set(UCAL_MONTH, components.month - 1);
    calendar.set(UCAL_DATE, components.day);
    calendar.set(UCAL_HOUR_OF_DAY, components.hour);
    calendar.set(UCAL_MINUTE, components.minute);
    calendar.set(UCAL_SECOND, components.second);
    calendar.set(UCAL_MILLISECOND, components.millisecond);
    UErrorCode status = U_ZERO_ERROR;
    // The setters only record fields; the time is computed here, so this is where a failure shows.
    const UDate time = calendar.getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return icutext::fromUDate(time);
}

}  // namespace qv::foundation
