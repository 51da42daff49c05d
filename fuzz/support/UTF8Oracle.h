#pragma once

// An opinion on UTF-8 that shares no code with ours: ICU's converter. Readers that promise to
// hand out only well-formed text are checked against it.

#include <string_view>

#include "qv/core/Value.h"

namespace qv::fuzz {

// Well-formed UTF-8 by ICU's strict conversion (no overlong forms, surrogates or values above
// U+10FFFF; NUL is a character like any other).
bool isWellFormedUTF8(std::string_view text);

// Whether every string and every dictionary key anywhere inside value is well-formed.
bool hasOnlyWellFormedText(const core::Value& value);

}  // namespace qv::fuzz
