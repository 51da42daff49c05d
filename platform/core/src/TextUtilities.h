#pragma once

// Small text and date helpers shared by the formatter and the readers and writers.

#include <string>
#include <string_view>

#include "qv/core/Date.h"
#include "qv/core/Hex.h"
#include "qv/core/UTF8.h"

namespace qv::core::detail {

// Shortest decimal text that reads back as the same double ("nan", "inf",
// "-inf" for the values without one).
std::string shortestDecimal(double number);

// Characters a string may hold and still be written without quotes in the
// old property-list text form.
bool isBarePropertyListCharacter(char character);

// The moment a Gregorian date and time of day names at offsetSeconds east of GMT; the fields
// must already be in range.
Date dateFromFields(int year, int month, int day, int hour, int minute, int second, long offsetSeconds = 0);

}  // namespace qv::core::detail
