/*
 * Formats and parses dates through an ICU formatter that is built on first use and then kept. The
 * setters store a setting and drop the kept formatter, so the next conversion builds one from the
 * settings as they then stand. Both conversions get it through engine() and give an empty result
 * when ICU could not make one. Because even formatting may build and store the engine, neither
 * direction is const.
 */
#include "qv/foundation/DateFormatter.h"

#include "ICUText.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace qv::foundation {

using icutext::fromUTF8;
using icutext::toUTF8;

// Keeps the ICU type out of the class declaration. An Engine with a null format records that
// building failed, so the attempt is not repeated on each call.
struct DateFormatter::Engine {
    std::unique_ptr<icu::DateFormat> format;  // null when the settings give no formatter
};

namespace {

// Relative formatting is a flag bit joined to the date style: Medium (2) with kRelative (128)
// gives 130. None returns early because ICU's kNone is -1, which has no room for a flag.
icu::DateFormat::EStyle icuStyle(DateFormatter::Style style, bool relative) {
    icu::DateFormat::EStyle result = icu::DateFormat::kNone;
    switch (style) {
        case DateFormatter::Style::None:
            return icu::DateFormat::kNone;
        case DateFormatter::Style::Short:
            result = icu::DateFormat::kShort;
            break;
        case DateFormatter::Style::Medium:
            result = icu::DateFormat::kMedium;
            break;
        case DateFormatter::Style::Long:
            result = icu::DateFormat::kLong;
            break;
        case DateFormatter::Style::Full:
            result = icu::DateFormat::kFull;
            break;
    }
    return relative ? static_cast<icu::DateFormat::EStyle>(result | icu::DateFormat::kRelative) : result;
}

}  // namespace

DateFormatter::DateFormatter() : myLocale(icu::Locale::getDefault().getName()) {}

// Defaulted here, where Engine is a complete type, as destroying the engine needs.
DateFormatter::~DateFormatter() = default;

// The engine is left out on purpose: the copy starts without one and builds its own from the same
// settings, so two formatters do not share an ICU object.
DateFormatter::DateFormatter(const DateFormatter& other)
    : myDateFormat(other.myDateFormat), myDateStyle(other.myDateStyle), myTimeStyle(other.myTimeStyle),
      myLocale(other.myLocale), myTimeZone(other.myTimeZone), myRelative(other.myRelative) {}

DateFormatter& DateFormatter::operator=(const DateFormatter& other) {
    // Copies into a temporary and then move-assigns it, so a copy that throws leaves this object
    // as it was.
    if (this != &other) *this = DateFormatter(other);
    return *this;
}

DateFormatter::DateFormatter(DateFormatter&& other) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&& other) noexcept = default;

// Both styles go back to None because engine() looks at the pattern only then. Setting a style
// afterwards keeps the pattern stored but unused until both styles are None again.
void DateFormatter::setDateFormat(const std::string& pattern) {
    myDateFormat = pattern;
    myDateStyle = Style::None;
    myTimeStyle = Style::None;
    myEngine.reset();
}

void DateFormatter::setDateStyle(Style style) {
    myDateStyle = style;
    myEngine.reset();
}

void DateFormatter::setTimeStyle(Style style) {
    myTimeStyle = style;
    myEngine.reset();
}

void DateFormatter::setLocale(const std::string& identifier) {
    myLocale = identifier;
    myEngine.reset();
}

void DateFormatter::setTimeZone(const std::string& identifier) {
    myTimeZone = identifier;
    myEngine.reset();
}

void DateFormatter::setDoesRelativeDateFormatting(bool relative) {
    myRelative = relative;
    myEngine.reset();
}

DateFormatter::Engine& DateFormatter::engine() {
    if (myEngine) return *myEngine;
    myEngine = std::make_unique<Engine>();
    const icu::Locale locale(myLocale.c_str());
    // One style is enough to choose this branch; the other, as None, leaves its half out of the
    // text.
    if (myDateStyle != Style::None || myTimeStyle != Style::None) {
        // The time style is passed without the relative flag, since ICU supports relative wording
        // for dates only.
        myEngine->format.reset(icu::DateFormat::createDateTimeInstance(icuStyle(myDateStyle, myRelative),
                                                                       icuStyle(myTimeStyle, false), locale));
    } else {
        UErrorCode status = U_ZERO_ERROR;
        auto format = std::make_unique<icu::SimpleDateFormat>(fromUTF8(myDateFormat), locale, status);
        // On a bad pattern the half-made formatter is destroyed and format stays null, which
        // callers read as no formatter.
        if (U_SUCCESS(status)) myEngine->format = std::move(format);
    }
    if (myEngine->format) {
        // The formatter takes ownership of the zone. For an identifier ICU does not know,
        // createTimeZone returns its unknown zone, which behaves as GMT, and not null.
        myEngine->format->adoptTimeZone(icu::TimeZone::createTimeZone(fromUTF8(myTimeZone)));
        // Strict: a text must match the pattern as written.
        myEngine->format->setLenient(false);
    }
    return *myEngine;
}

std::string DateFormatter::stringFromDate(const core::Date& date) {
    auto& format = engine().format;
    if (!format) return {};
    icu::UnicodeString text;
    format->format(icutext::toUDate(date), text);
    return toUTF8(text);
}

std::optional<core::Date> DateFormatter::dateFromString(const std::string& text) {
    auto& format = engine().format;
    if (!format) return std::nullopt;
    const icu::UnicodeString source = fromUTF8(text);
    icu::ParsePosition position(0);
    const UDate parsed = format->parse(source, position);
    // ICU can succeed on a prefix, so the end position is checked too: with the pattern "HH:mm",
    // "12:30x" stops at index 5 of 6 and is refused. The error index is -1 when parsing succeeded.
    if (position.getErrorIndex() >= 0 || position.getIndex() != source.length()) return std::nullopt;
    return icutext::fromUDate(parsed);
}

}  // namespace qv::foundation
