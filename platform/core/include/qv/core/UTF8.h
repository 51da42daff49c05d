#pragma once

#include <string>
#include <string_view>

#include "qv/core/Bytes.h"
#include "qv/core/Export.h"

namespace qv::core {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
QV_CORE_EXPORT bool isValidUTF8(ByteView bytes);
QV_CORE_EXPORT bool isValidUTF8(std::string_view text);

// The length of the longest prefix of text that is well-formed UTF-8.
QV_CORE_EXPORT std::size_t validUTF8PrefixLength(std::string_view text);

// Appends codePoint as UTF-8 (U+FFFD for values that are no character).
QV_CORE_EXPORT void appendUTF8(std::string& out, char32_t codePoint);

}  // namespace qv::core
