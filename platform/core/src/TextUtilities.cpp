/*
 * Supplies number, character and date helpers for reading and writing values as text.
 */
#include "TextUtilities.h"

#include <charconv>
#include <cmath>
#include <ctime>

namespace qv::core::detail {

std::string shortestDecimal(double number) {
    if (std::isnan(number)) return "nan";
    if (std::isinf(number)) return number < 0 ? "-inf" : "inf";
    char text[64];
    // Without a precision, to_chars writes the shortest text that reads back exactly, which fits
    // well within the buffer.
    const auto result = std::to_chars(text, text + sizeof text, number);
    return std::string(text, result.ptr);
}

bool isBarePropertyListCharacter(char character) {
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
           (character >= '0' && character <= '9') || character == '_' || character == '$' || character == '+' ||
           character == '/' || character == ':' || character == '.' || character == '-';
}

Date dateFromFields(int year, int month, int day, int hour, int minute, int second, long offsetSeconds) {
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // timegm takes the fields as GMT, so the offset is subtracted: 12:00 at +0100 is 11:00 GMT.
    return Date::dateWithTimeIntervalSince1970(static_cast<double>(timegm(&parts) - offsetSeconds));
}

}  // namespace qv::core::detail
