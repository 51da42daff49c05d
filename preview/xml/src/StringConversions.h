#pragma once

#include <cstdint>
#include <string_view>

// The string-to-number rules of the platform's string type, locale-independent: leading white
// space is skipped, the longest numeric prefix is read, and no number at all reads as 0.
namespace qv::preview::conversions {

std::string_view trimWhiteSpaceAndNewlines(std::string_view text);

double leadingDouble(std::string_view text);
// Out-of-range values clamp to the type's limits.
std::int32_t leadingInt32(std::string_view text);
std::int64_t leadingInt64(std::string_view text);
// True when the text starts with Y, y, T, t or a non-zero digit (after a sign and zeros).
bool leadingBool(std::string_view text);

}  // namespace qv::preview::conversions
