/*
 * Converts between bytes and hexadecimal text, two digits to the byte with the high half first.
 */
#include "qv/core/Hex.h"

namespace qv::core {

std::string hexString(ByteView bytes, bool upperCase) {
    const char* digits = upperCase ? upperHexDigits : lowerHexDigits;
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        // The high four bits come first, so 0x3A becomes "3a" or "3A".
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0x0F]);
    }
    return text;
}

std::optional<Data> dataFromHexString(std::string_view text) {
    if (text.size() % 2 != 0) return std::nullopt;
    Data bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t index = 0; index < text.size(); index += 2) {
        const int high = hexDigitValue(text[index]);
        const int low = hexDigitValue(text[index + 1]);
        // One bad digit discards the bytes read so far, while empty text gives empty data.
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return bytes;
}

}  // namespace qv::core
