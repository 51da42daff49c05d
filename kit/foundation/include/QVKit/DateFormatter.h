#pragma once

#include <QVKit/QVKitExport.h>

#include <qv/core/Date.h>

#include <memory>
#include <optional>
#include <string>

namespace qv::kit {

// The platform date formatter the kit's formatter classes wrap: a UTS #35 pattern or a
// pair of styles, a locale, a time zone and optional relative day names, backed by ICU.
// Like the platform's, one instance must not be used by two threads at once; the kit's
// QVDateFormatter serialises its use.
class QVKIT_EXPORT DateFormatter {
public:
    enum class Style { None = 0, Short = 1, Medium = 2, Long = 3, Full = 4 };

    DateFormatter();
    ~DateFormatter();
    DateFormatter(const DateFormatter&) = delete;
    DateFormatter& operator=(const DateFormatter&) = delete;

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

    std::string stringFromDate(const qv::core::Date& date);
    // The whole text must match; anything else gives no date.
    std::optional<qv::core::Date> dateFromString(const std::string& text);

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

}  // namespace qv::kit
