/*
 * Turns a stored bool or double into fixed-width integers without an undefined cast: both integer
 * getters go through doubleValue and then clamp, so 3e9 reads as 2147483647 through intValue.
 */
#include "xml/Number.h"

#include <cmath>
#include <limits>

namespace qv::preview {

namespace {

// For a 64-bit Integer the maximum rounds up to 2^63 as a double, which no longer fits the type;
// comparing with >= keeps that value away from the cast.
template <typename Integer>
Integer clampToInteger(double value) {
    // NaN fails both comparisons below, and casting it to an integer is undefined, so it has to
    // leave here.
    if (std::isnan(value)) return 0;
    // Compare in double: the limits themselves may not be exactly representable.
    if (value >= static_cast<double>(std::numeric_limits<Integer>::max())) return std::numeric_limits<Integer>::max();
    if (value <= static_cast<double>(std::numeric_limits<Integer>::min())) return std::numeric_limits<Integer>::min();
    return static_cast<Integer>(value);  // truncates towards zero
}

}  // namespace

double Number::doubleValue() const {
    if (const bool* flag = std::get_if<bool>(&myValue)) return *flag ? 1.0 : 0.0;
    return std::get<double>(myValue);
}

std::int32_t Number::intValue() const { return clampToInteger<std::int32_t>(doubleValue()); }

std::int64_t Number::longLongValue() const { return clampToInteger<std::int64_t>(doubleValue()); }

}  // namespace qv::preview
