#pragma once

// Unicode operations on UTF-8 text, backed by ICU. Malformed UTF-8 reads as U+FFFD.

#include "qv/foundation/Export.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace qv::foundation {

// Without white space and line ends (the Unicode White_Space property) at either end.
QV_FOUNDATION_EXPORT std::string trimmedText(std::string_view text);

// Full case mappings, independent of any language ("ß" upper-cases to "SS").
QV_FOUNDATION_EXPORT std::string upperCased(std::string_view text);
QV_FOUNDATION_EXPORT std::string lowerCased(std::string_view text);

// Equal ignoring case (full case folding) and composed or decomposed forms ("é" and "e" +
// U+0301), as names read back from the file system need.
QV_FOUNDATION_EXPORT bool equalIgnoringCase(std::string_view left, std::string_view right);

// Negative, 0 or positive as left sorts before, with or after right in UTF-16 code-unit order,
// the order the kit's string comparisons are defined in; it differs from
// byte order only for characters above U+FFFF.
QV_FOUNDATION_EXPORT int compareUTF16(std::string_view left, std::string_view right);

// Lengths and positions counted in UTF-16 code units. The part starting at start, at most
// length units long; "" when start is at or past the end.
QV_FOUNDATION_EXPORT std::size_t lengthUTF16(std::string_view text);
QV_FOUNDATION_EXPORT std::string substringUTF16(std::string_view text, std::size_t start,
                                                std::size_t length = std::string::npos);

}  // namespace qv::foundation
