#include <QVKit/QVDateFormatter.h>

#include "QVDateFormatterClass.h"

#include <qv/core/Format.h>
#include <qv/foundation/Text.h>

#include <algorithm>

namespace qv::kit {

namespace {

using qv::foundation::lengthUTF16;
using qv::foundation::substringUTF16;

// Characters (UTF-16 units) from start, as many as there are up to length; "" past the end, so
// texts too short for the splitting give parts that do not parse instead of failing.
std::string part(const std::string& text, std::size_t start, std::size_t length = std::string::npos) {
    return qv::foundation::trimmedText(substringUTF16(text, start, length));
}

std::string normalizedZone(std::string zone) {
    const std::size_t length = lengthUTF16(zone);
    if (length < 5) return zone;
    const std::string last = substringUTF16(zone, length - 5);
    if (last == "00:00") {
        zone = "GMT";
    } else if (length > 5) {
        // A zone of exactly five characters has no sign in front of them: it stays.
        const std::string sign = substringUTF16(zone, length - 6, 1);
        if (sign == "-" || sign == "+") zone = sign + last;
    }
    std::erase(zone, ':');
    return zone;
}

}  // namespace

QVDCDateFormatter::QVDCDateFormatter() : QVDateFormatterClass("QVDCDateFormatter", "yyyy-MM-dd HH:mm:ss z") {}

std::optional<std::string> QVDCDateFormatter::normalizedText(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return qv::core::format("%@ %@ %@", part(text, 0, 10), part(text, 11, 8), normalizedZone(part(text, 19)));
}

std::optional<qv::core::Date> QVDCDateFormatter::dateFromString(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const auto normalized = normalizedText(*text);
    return normalized ? QVDateFormatter::dateFromString(*normalized) : std::nullopt;
}

template class QVDateFormatterClass<QVDCDateFormatter>;

}  // namespace qv::kit
