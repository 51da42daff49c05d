#pragma once

// Small text helpers shared by the formatter and the readers and writers.

#include <string>
#include <string_view>

#include "qv/core/Hex.h"
#include "qv/core/UTF8.h"

namespace qv::core::detail {

// Shortest decimal text that reads back as the same double ("nan", "inf",
// "-inf" for the values without one).
std::string shortestDecimal(double number);

// Characters a string may hold and still be written without quotes in the
// old property-list text form.
bool isBarePropertyListCharacter(char character);

}  // namespace qv::core::detail
