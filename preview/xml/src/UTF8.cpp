/*
 * Checks bytes for well-formed UTF-8 by taking the sequence length and the range of the second
 * byte from each lead byte; empty input is valid.
 */
#include "UTF8.h"

namespace qv::preview {

bool isValidUTF8(ByteView bytes) {
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        const std::uint8_t lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        std::uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // E0 80 80 would spell U+0000 in three bytes; a second byte from A0 up makes U+0800
            // the smallest value.
            if (lead == 0xE0) low = 0xA0;
            // ED A0 80 would be U+D800, the first surrogate.
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            // F4 90 80 80 would be U+110000, one past the last code point.
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        // The length test comes first, so a sequence cut off at the end is never read past the
        // buffer.
        if (i + length > n || bytes[i + 1] < low || bytes[i + 1] > high) return false;
        for (std::size_t k = 2; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

}  // namespace qv::preview
