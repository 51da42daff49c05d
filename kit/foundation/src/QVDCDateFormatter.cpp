#include <QVKit/QVDateFormatter.h>

#include "ICUText.h"
#include "QVDateFormatterClass.h"
#include "UnicodeTrim.h"

#include <qv/core/Format.h>

namespace qv::kit {

namespace {

// Characters from start, as many as there are up to length; "" past the end, so texts too
// short for the splitting give parts that do not parse instead of failing.
icu::UnicodeString part(const icu::UnicodeString& text, int32_t start, int32_t length = INT32_MAX) {
    if (start >= text.length()) return {};
    return unicodeTrimmed(text.tempSubString(start, length));
}

icu::UnicodeString normalizedZone(icu::UnicodeString zone) {
    if (zone.length() < 5) return zone;
    const icu::UnicodeString last = zone.tempSubString(zone.length() - 5);
    if (last == icu::UnicodeString(u"00:00")) {
        zone = icu::UnicodeString(u"GMT");
    } else if (zone.length() > 5) {
        // A zone of exactly five characters has no sign in front of them: it stays.
        const char16_t sign = zone.charAt(zone.length() - 6);
        if (sign == u'-' || sign == u'+') zone = icu::UnicodeString(sign) + last;
    }
    zone.findAndReplace(icu::UnicodeString(u":"), icu::UnicodeString());
    return zone;
}

}  // namespace

QVDCDateFormatter::QVDCDateFormatter() : QVDateFormatterClass("QVDCDateFormatter", "yyyy-MM-dd HH:mm:ss z") {}

std::optional<std::string> QVDCDateFormatter::normalizedText(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const icu::UnicodeString source = icutext::fromUTF8(text);
    const auto date = icutext::toUTF8(part(source, 0, 10));
    const auto time = icutext::toUTF8(part(source, 11, 8));
    const auto zone = icutext::toUTF8(normalizedZone(part(source, 19)));
    return qv::core::format("%@ %@ %@", date, time, zone);
}

std::optional<qv::core::Date> QVDCDateFormatter::dateFromString(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const auto normalized = normalizedText(*text);
    return normalized ? QVDateFormatter::dateFromString(*normalized) : std::nullopt;
}

template class QVDateFormatterClass<QVDCDateFormatter>;

}  // namespace qv::kit
