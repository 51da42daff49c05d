#pragma once

// Small text helpers shared by the formatter and the readers and writers.

#include <string>
#include <string_view>

namespace foundation::detail {

// Appends code point as UTF-8 (U+FFFD for values that are no character).
void appendUTF8(std::string& out, char32_t codePoint);

// Shortest decimal text that reads back as the same double ("nan", "inf",
// "-inf" for the values without one).
std::string shortestDecimal(double number);

// 0-15 for a hex digit of either case, -1 otherwise.
int hexDigitValue(char digit);

// Characters a string may hold and still be written without quotes in the
// old property-list text form.
bool isBarePropertyListCharacter(char character);

}  // namespace foundation::detail
