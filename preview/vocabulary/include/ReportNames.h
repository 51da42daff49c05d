#pragma once

// File-system names in reports. A name is a string of bytes; XML 1.0 carries only characters,
// and not all of them (no C0 controls but tab, line feed and carriage return, no U+FFFE or
// U+FFFF). A name that XML can carry is written as it is, as reports always were. Any other is
// written in the escaped form, and its element says so with escaped="true":
//   "\\"   a backslash
//   "\xHH" the byte HH (two upper-case hexadecimal digits): a byte that is no part of a UTF-8
//          character, or a byte of a character XML cannot carry
// everything else stands for itself. The escaped form is text XML can carry, reads as the name
// with its odd bytes spelt out (which is what the preview shows), and gives back the name byte
// for byte. Elements without the marker hold their names as they are.

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "qv/core/UTF8.h"

namespace report_vocabulary {

// The marker attribute, on the elements that hold names (mount, root, path).
inline constexpr const char* kEscapedAttribute = "escaped";

namespace names_detail {

// The length of the UTF-8 character at the start of text, or 0 when none starts there.
inline std::size_t characterLength(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || length > text.size()) return 0;
    return qv::core::validUTF8PrefixLength(text.substr(0, length)) == length ? length : 0;
}

inline bool xmlCarries(std::string_view character) {
    const auto first = static_cast<unsigned char>(character[0]);
    if (character.size() == 1) return first >= 0x20 || first == '\t' || first == '\n' || first == '\r';
    // U+FFFE and U+FFFF are EF BF BE and EF BF BF.
    return !(character.size() == 3 && first == 0xEF && static_cast<unsigned char>(character[1]) == 0xBF &&
             static_cast<unsigned char>(character[2]) >= 0xBE);
}

inline void appendByteEscape(std::string& out, unsigned char byte) {
    constexpr const char* kDigits = "0123456789ABCDEF";
    out += "\\x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0xF];
}

}  // namespace names_detail

// Whether raw can be written as it is.
inline bool xmlCarriesName(std::string_view raw) {
    while (!raw.empty()) {
        const std::size_t length = names_detail::characterLength(raw);
        if (length == 0 || !names_detail::xmlCarries(raw.substr(0, length))) return false;
        raw.remove_prefix(length);
    }
    return true;
}

// The escaped form of raw (not yet escaped for XML markup).
inline std::string escapedName(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    while (!raw.empty()) {
        const std::size_t length = names_detail::characterLength(raw);
        if (length == 0 || !names_detail::xmlCarries(raw.substr(0, length))) {
            for (std::size_t i = 0; i < std::max<std::size_t>(length, 1); ++i) {
                names_detail::appendByteEscape(out, static_cast<unsigned char>(raw[i]));
            }
            raw.remove_prefix(std::max<std::size_t>(length, 1));
            continue;
        }
        if (raw[0] == '\\') {
            out += "\\\\";
        } else {
            out.append(raw.substr(0, length));
        }
        raw.remove_prefix(length);
    }
    return out;
}

// The name an escaped form stands for; none when the form is malformed.
inline std::optional<std::string> unescapedName(std::string_view text) {
    const auto hexValue = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '\\') {
            out += '\\';
            ++i;
        } else if (i + 3 < text.size() && text[i + 1] == 'x' && hexValue(text[i + 2]) >= 0 &&
                   hexValue(text[i + 3]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 2]) << 4 | hexValue(text[i + 3]));
            i += 3;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

// A name as a report holds it: the attribute's text, and whether its element is marked escaped.
inline std::optional<std::string> nameInReport(std::string_view text, bool escaped) {
    if (!escaped) return std::string(text);
    return unescapedName(text);
}

}  // namespace report_vocabulary
