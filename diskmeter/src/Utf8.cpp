/*
 * Validates UTF-8 one sequence at a time: the lead byte fixes the length and the range of the
 * second byte, and the first violation ends the check. Empty input is valid.
 */
#include "Utf8.h"

namespace diskmeter {

bool isValidUtf8(std::string_view bytes) {
    auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    std::size_t i = 0;
    while (i < bytes.size()) {
        unsigned char lead = byteAt(i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // E0 9F BF would encode U+07FF, which fits in two bytes; E0 A0 80 is U+0800, the first
            // to need three.
            if (lead == 0xE0) low = 0xA0;   // overlong
            if (lead == 0xED) high = 0x9F;  // surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;   // overlong
            if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
        } else {
            // Stray continuation bytes, C0 and C1 (overlong by nature) and F5 upwards end here.
            return false;
        }
        // The length test comes first so that a sequence cut off at the end is refused before its
        // missing bytes are read.
        if (i + length > bytes.size() || byteAt(i + 1) < low || byteAt(i + 1) > high) {
            return false;
        }
        for (std::size_t k = 2; k < length; ++k) {
            if ((byteAt(i + k) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

}  // namespace diskmeter
