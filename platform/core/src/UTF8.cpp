/*
 * Checks and writes UTF-8. The checks share one scanner that returns the length of the longest
 * valid prefix, so text is valid when that length equals its size. Writing turns one code point
 * into one to four bytes.
 */
#include "qv/core/UTF8.h"

#include <cstdint>
#include <cstring>

namespace qv::core {
namespace {

std::size_t validPrefix(const std::uint8_t* bytes, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
        // Property lists and logs are mostly ASCII: eight such bytes at a time.
        std::uint64_t word;
        while (n - i >= sizeof word) {
            std::memcpy(&word, bytes + i, sizeof word);
            // A set top bit in any of the eight bytes means one is not ASCII, so the bytewise code
            // below takes over. The test works in either byte order.
            if (word & 0x8080808080808080u) break;
            i += sizeof word;
        }
        if (i == n) break;
        const std::uint8_t lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        std::uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
        // C0 and C1 are left out because they could only start overlong forms of ASCII.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // The narrowed second byte refuses overlong forms after E0 and F0, surrogates after
            // ED, and code points above U+10FFFF after F4.
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return i;
        }
        // The length is tested first so that the second byte exists. A sequence cut off at the end
        // is not counted.
        if (i + length > n || bytes[i + 1] < low || bytes[i + 1] > high) return i;
        for (std::size_t k = 2; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) return i;
        }
        i += length;
    }
    return n;
}

}  // namespace

std::size_t validUTF8PrefixLength(std::string_view text) {
    return validPrefix(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

bool isValidUTF8(ByteView bytes) { return validPrefix(bytes.data(), bytes.size()) == bytes.size(); }

bool isValidUTF8(std::string_view text) { return validUTF8PrefixLength(text) == text.size(); }

void appendUTF8(std::string& out, char32_t codePoint) {
    // Surrogates and values beyond Unicode become the replacement character, so the output stays
    // valid.
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) codePoint = 0xFFFD;
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        // U+00E9 gives C3 and then A9.
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

}  // namespace qv::core
