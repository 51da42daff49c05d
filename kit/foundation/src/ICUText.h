#pragma once

// Conversions between the kit's UTF-8 strings and ICU's UTF-16 strings, and between
// platform dates and ICU dates.
#include <qv/core/Date.h>

#include <unicode/unistr.h>
#include <unicode/utypes.h>

#include <string>

namespace qv::kit::icutext {

inline icu::UnicodeString fromUTF8(const std::string& text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

inline std::string toUTF8(const icu::UnicodeString& text) {
    std::string result;
    text.toUTF8String(result);
    return result;
}

// ICU counts milliseconds since 1970; the platform counts seconds since 2001.
constexpr double kSecondsFrom1970To2001 = 978307200.0;

inline UDate toUDate(const qv::core::Date& date) {
    return (date.timeIntervalSinceReferenceDate() + kSecondsFrom1970To2001) * 1000.0;
}

inline qv::core::Date fromUDate(UDate udate) { return qv::core::Date(udate / 1000.0 - kSecondsFrom1970To2001); }

}  // namespace qv::kit::icutext
