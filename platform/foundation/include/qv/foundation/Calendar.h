#pragma once

#include "qv/foundation/Export.h"

#include "qv/core/Date.h"

#include <memory>
#include <optional>
#include <string>

namespace qv::foundation {

// A date's fields in a calendar: year, month 1-12, day 1-31, weekday 1-7 from Sunday, day of
// the year 1-366, and the time of day.
struct DateComponents {
    int year = 0;
    int month = 0;
    int day = 0;
    int weekday = 0;
    int dayOfYear = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    bool operator==(const DateComponents&) const = default;
};

// The Gregorian calendar (the proleptic-Julian switch of 1582 included), backed by ICU.
// Thread-safe: its operations are const and may run on several threads at once.
class QV_FOUNDATION_EXPORT Calendar {
public:
    // None when ICU cannot make a calendar for the time zone (an identifier ICU does not know
    // falls back to GMT, as ICU's own calendars do).
    static std::shared_ptr<Calendar> gregorian(const std::string& timeZone = "GMT");
    ~Calendar();
    Calendar(const Calendar&) = delete;
    Calendar& operator=(const Calendar&) = delete;

    // "gregorian".
    std::string identifier() const;
    const std::string& timeZone() const { return myTimeZone; }

    DateComponents components(const core::Date& date) const;
    // The date of year, month, day and time of day; weekday and dayOfYear are ignored. Fields
    // out of range carry over (month 13 is January of the next year). None when ICU fails.
    std::optional<core::Date> date(const DateComponents& components) const;

    struct Engine;
    explicit Calendar(std::unique_ptr<Engine> engine, std::string timeZone);  // use gregorian()

private:
    std::unique_ptr<Engine> myEngine;
    std::string myTimeZone;
};

}  // namespace qv::foundation
