#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "foundation/Value.h"

namespace foundation {

// Parses JSON text (UTF-8) with nlohmann-json. Any value may stand at the top
// level: an object, an array, a string, a number, true/false or null (null
// gives a none Value). Integers that fit 64 bits stay integers; other numbers
// become reals. None (std::nullopt) when the text is empty or not JSON.
std::optional<Value> readJSONData(std::string_view text);
std::optional<Value> readJSONData(std::span<const std::uint8_t> bytes);

// Compact JSON text for value; none when it holds data, a date, or a real
// that is not finite (JSON has no form for them).
std::optional<std::string> writeJSONString(const Value& value);

}  // namespace foundation
