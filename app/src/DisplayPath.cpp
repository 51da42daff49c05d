/*
 * Copies each valid stretch of UTF-8 whole and puts one U+FFFD for the single byte that stops it,
 * so "a", 0xFF, "b" keeps both letters around one mark.
 */
#include "DisplayPath.h"

#include "qv/core/UTF8.h"

namespace qv::app {

std::string displayPath(std::string_view raw) {
    std::string text;
    text.reserve(raw.size());
    while (!raw.empty()) {
        const std::size_t valid = core::validUTF8PrefixLength(raw);
        text.append(raw.substr(0, valid));
        raw.remove_prefix(valid);
        if (raw.empty()) break;
        core::appendUTF8(text, U'\uFFFD');
        raw.remove_prefix(1);
    }
    return text;
}

}  // namespace qv::app
