#pragma once

// Hexadecimal digits as UUID text and percent-encoded URLs write them.

namespace qv::platform {

inline constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

// The value of one hex digit (either case), or -1.
constexpr int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace qv::platform
