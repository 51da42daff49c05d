#pragma once

#include "qv/foundation/Export.h"

#include "qv/core/Date.h"

#include <memory>
#include <optional>
#include <string>

namespace qv::foundation {

// A date formatter: a UTS #35 pattern or a pair of styles, a locale, a time zone and optional
// relative day names, backed by ICU.
// Not thread-safe: one instance is used by one thread at a time (conversions change it too).
class QV_FOUNDATION_EXPORT DateFormatter {
public:
    enum class Style { None = 0, Short = 1, Medium = 2, Long = 3, Full = 4 };

    // No pattern, no styles, the process's default locale, GMT.
    DateFormatter();
    ~DateFormatter();
    // Copies take the settings; each copy builds its own engine.
    DateFormatter(const DateFormatter& other);
    DateFormatter& operator=(const DateFormatter& other);
    DateFormatter(DateFormatter&& other) noexcept;
    DateFormatter& operator=(DateFormatter&& other) noexcept;

    // Setting a pattern replaces the styles; setting a style replaces the pattern.
    const std::string& dateFormat() const { return myDateFormat; }
    void setDateFormat(const std::string& pattern);
    Style dateStyle() const { return myDateStyle; }
    void setDateStyle(Style style);
    Style timeStyle() const { return myTimeStyle; }
    void setTimeStyle(Style style);

    // A locale identifier such as "en_US_POSIX" and a time zone identifier such as "GMT".
    const std::string& locale() const { return myLocale; }
    void setLocale(const std::string& identifier);
    const std::string& timeZone() const { return myTimeZone; }
    void setTimeZone(const std::string& identifier);

    // Words such as "today" and "yesterday" for near days; takes effect with a date style.
    bool doesRelativeDateFormatting() const { return myRelative; }
    void setDoesRelativeDateFormatting(bool relative);

    // "" when ICU cannot make a formatter of the settings.
    std::string stringFromDate(const core::Date& date);
    // The whole text must match; anything else gives no date.
    std::optional<core::Date> dateFromString(const std::string& text);

private:
    struct Engine;
    Engine& engine();

    std::string myDateFormat;
    Style myDateStyle = Style::None;
    Style myTimeStyle = Style::None;
    std::string myLocale;
    std::string myTimeZone = "GMT";
    bool myRelative = false;
    // Built on first use after a setting changed, so set-up costs nothing per conversion.
    std::unique_ptr<Engine> myEngine;
};

}  // namespace qv::foundation
