/*
 * Helpers for single characters and numbers whose results do not depend on the locale.
 */
#include "TextUtilities.h"

#include <charconv>
#include <cmath>

namespace foundation::detail {

void appendUTF8(std::string& out, char32_t codePoint) {
    // Surrogates and values past the Unicode range are replaced before the length is chosen, so
    // the bytes appended are valid UTF-8.
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) codePoint = 0xFFFD;
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        // Two bytes carry 5 and 6 bits: U+00E9 becomes C3 A9.
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        // Four bytes carry 3, 6, 6 and 6 bits: U+1F600 becomes F0 9F 98 80.
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

std::string shortestDecimal(double number) {
    if (std::isnan(number)) return "nan";
    if (std::isinf(number)) return number < 0 ? "-inf" : "inf";
    char text[64];
    // Without a precision, to_chars picks the shortest digits that read back exactly, which fit
    // easily in 64 characters. It writes no terminating NUL, so result.ptr marks the end.
    const auto result = std::to_chars(text, text + sizeof text, number);
    return std::string(text, result.ptr);
}

// Letters continue after the digits, so 'a' and 'A' both give 10.
int hexDigitValue(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    return -1;
}

bool isBarePropertyListCharacter(char character) {
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
           (character >= '0' && character <= '9') || character == '_' || character == '$' || character == '+' ||
           character == '/' || character == ':' || character == '.' || character == '-';
}

}  // namespace foundation::detail
