#pragma once

#include "qv/foundation/Export.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "qv/core/Value.h"

namespace qv::foundation {

// Parses JSON text (UTF-8) with nlohmann-json. Any value may stand at the top
// level: an object, an array, a string, a number, true/false or null (null
// gives a none Value). Integers that fit 64 bits stay integers; other numbers
// become reals. None (std::nullopt) when the text is empty or not JSON.
QV_FOUNDATION_EXPORT std::optional<core::Value> readJSONData(std::string_view text);
QV_FOUNDATION_EXPORT std::optional<core::Value> readJSONData(std::span<const std::uint8_t> bytes);

// Compact JSON text for value; none when it holds data, a date, or a real
// that is not finite (JSON has no form for them).
QV_FOUNDATION_EXPORT std::optional<std::string> writeJSONString(const core::Value& value);

// A JavaScript string literal of text in double quotes, for scripts built around text from
// elsewhere: escaped as the JSON writer escapes a string, and besides U+2028 and U+2029 as
// "\u2028" and "\u2029" (line ends to older script engines) and the "<" of "</" and "<!" as
// "\u003C" (so a literal inside an HTML script element can neither end it nor open a comment
// there). A byte that is not part of UTF-8 becomes U+FFFD. The literal is JSON as well.
QV_FOUNDATION_EXPORT std::string javaScriptStringLiteral(std::string_view text);

}  // namespace qv::foundation
