#pragma once

// Hexadecimal digits, as UUID texts, percent-encoding and hex dumps write and read them.

#include <optional>
#include <string>
#include <string_view>

#include "qv/core/Bytes.h"
#include "qv/core/Export.h"

namespace qv::core {

inline constexpr char upperHexDigits[] = "0123456789ABCDEF";
inline constexpr char lowerHexDigits[] = "0123456789abcdef";

// 0-15 for a hex digit of either case, -1 for anything else.
constexpr int hexDigitValue(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    return -1;
}

// Two digits per byte.
QV_CORE_EXPORT std::string hexString(ByteView bytes, bool upperCase = false);

// One byte per pair of hex digits (either case); none for an odd length or any pair that is not
// two hex digits. "" gives no bytes.
QV_CORE_EXPORT std::optional<Data> dataFromHexString(std::string_view text);

}  // namespace qv::core
