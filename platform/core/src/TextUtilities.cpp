#include "TextUtilities.h"

#include <charconv>
#include <cmath>

namespace qv::core::detail {

std::string shortestDecimal(double number) {
    if (std::isnan(number)) return "nan";
    if (std::isinf(number)) return number < 0 ? "-inf" : "inf";
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, number);
    return std::string(text, result.ptr);
}

bool isBarePropertyListCharacter(char character) {
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
           (character >= '0' && character <= '9') || character == '_' || character == '$' || character == '+' ||
           character == '/' || character == ':' || character == '.' || character == '-';
}

}  // namespace qv::core::detail
