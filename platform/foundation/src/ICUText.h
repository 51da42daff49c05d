#pragma once

// Conversions between our UTF-8 strings and ICU's UTF-16 strings, and between our dates and
// ICU's; for the ICU-backed sources only.
#include "qv/core/Date.h"

#include <unicode/unistr.h>
#include <unicode/utypes.h>

#include <string>
#include <string_view>

namespace qv::foundation::icutext {

inline icu::UnicodeString fromUTF8(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

inline std::string toUTF8(const icu::UnicodeString& text) {
    std::string result;
    text.toUTF8String(result);
    return result;
}

// ICU counts milliseconds since 1970.
inline UDate toUDate(const core::Date& date) { return date.timeIntervalSince1970() * 1000.0; }

inline core::Date fromUDate(UDate udate) { return core::Date::dateWithTimeIntervalSince1970(udate / 1000.0); }

}  // namespace qv::foundation::icutext
