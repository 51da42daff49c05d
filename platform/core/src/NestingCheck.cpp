#include "NestingCheck.h"

#include "qv/core/NestingLimit.h"

namespace qv::core::detail {
namespace {

bool startsWith(std::string_view text, std::size_t position, std::string_view prefix) {
    return text.substr(position, prefix.size()) == prefix;
}

// Whether the tag name at position is followed by the end of an opening tag
// that is not self-closing ("<array>" or "<array attr>", not "<array/>").
bool opensElement(std::string_view text, std::size_t afterName) {
    if (afterName >= text.size()) return false;
    const char next = text[afterName];
    if (next == '>') return true;
    if (next != ' ' && next != '\t' && next != '\r' && next != '\n') return false;
    const std::size_t end = text.find('>', afterName);
    return end != std::string_view::npos && text[end - 1] != '/';
}

}  // namespace

bool xmlPropertyListNestingIsAcceptable(std::string_view text) {
    int depth = 0;
    for (std::size_t position = text.find('<'); position != std::string_view::npos;
         position = text.find('<', position + 1)) {
        if (startsWith(text, position, "<array")) {
            if (opensElement(text, position + 6) && ++depth > maximumNestingDepth) return false;
        } else if (startsWith(text, position, "<dict")) {
            if (opensElement(text, position + 5) && ++depth > maximumNestingDepth) return false;
        } else if (startsWith(text, position, "</array") || startsWith(text, position, "</dict")) {
            --depth;
        }
    }
    return true;
}

}  // namespace qv::core::detail
