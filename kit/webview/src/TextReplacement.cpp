#include "TextReplacement.h"

namespace qv::kit {

std::string replaceOccurrences(std::string_view text, std::string_view target, std::string_view replacement) {
    if (target.empty()) return std::string(text);
    std::string result;
    result.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t at = text.find(target); at != std::string_view::npos; at = text.find(target, from)) {
        result.append(text, from, at - from);
        result.append(replacement);
        from = at + target.size();
    }
    result.append(text, from);
    return result;
}

}  // namespace qv::kit
