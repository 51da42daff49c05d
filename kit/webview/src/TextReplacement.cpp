/*
 * Builds the result from the stretches between matches and the replacements, searching the
 * original text alone: "aaa" with "aa" replaced by "b" gives "ba".
 */
#include "TextReplacement.h"

#include <cstring>

namespace qv::kit {

std::string replaceOccurrences(std::string_view text, std::string_view target, std::string_view replacement) {
    // An empty target could match without moving forward, and the loop would never end.
    if (target.empty()) return std::string(text);
    std::string result;
    result.reserve(text.size());
    std::size_t from = 0;
    // memmem: pages are full of "<", which makes a first-character search stop everywhere.
    while (const void* found = ::memmem(text.data() + from, text.size() - from, target.data(), target.size())) {
        const auto at = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
        result.append(text, from, at - from);
        result.append(replacement);
        from = at + target.size();
    }
    result.append(text, from);
    return result;
}

}  // namespace qv::kit
