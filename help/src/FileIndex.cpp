#include "FileIndex.h"

#include <qv/core/UTF8.h>

namespace qv::help {
namespace {

// The length of the space character at the start of text (tab or a Unicode space separator),
// 0 when there is none. Line breaks (a carriage return among them) are not spaces here.
std::size_t spaceAt(std::string_view text) {
    if (text.empty()) return 0;
    if (text[0] == ' ' || text[0] == '\t') return 1;
    static constexpr std::string_view wide[] = {"\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81",
                                                "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85",
                                                "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89",
                                                "\xE2\x80\x8A", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};
    for (const auto space : wide)
        if (text.starts_with(space)) return space.size();
    return 0;
}

std::size_t spaceBefore(std::string_view text) {
    if (text.empty()) return 0;
    if (text.back() == ' ' || text.back() == '\t') return 1;
    for (std::size_t length = 2; length <= 3 && length <= text.size(); ++length) {
        const auto tail = text.substr(text.size() - length);
        if (spaceAt(tail) == length) return length;
    }
    return 0;
}

std::string_view trimmed(std::string_view line) {
    while (const auto length = spaceAt(line)) line.remove_prefix(length);
    while (const auto length = spaceBefore(line)) line.remove_suffix(length);
    return line;
}

}  // namespace

std::vector<FileIndexBlock> parseFileIndex(std::string_view text, const PageFinder& findPage) {
    std::vector<FileIndexBlock> blocks;
    if (!qv::core::isValidUTF8(text)) return blocks;
    std::optional<std::string> page, title, description;
    std::size_t start = 0;
    // Every piece between line feeds counts, so text ending with a line feed ends with an
    // empty line; a file without a final line feed leaves its last block unfinished.
    while (start <= text.size()) {
        const auto end = text.find('\n', start);
        const auto line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        start = end == std::string_view::npos ? text.size() + 1 : end + 1;
        if (line.empty()) {
            if (!page) continue;
            if (title && description) blocks.push_back({std::move(*page), std::move(*title), std::move(*description), {}});
            page.reset(), title.reset(), description.reset();
            continue;
        }
        const auto content = trimmed(line);
        if (content.starts_with("Title: ")) {
            title = std::string(content.substr(7));
        } else if (content.starts_with("Descr: ")) {
            description = std::string(content.substr(7));
        } else if (auto found = findPage(line.substr(0, line.find('#')))) {
            page = std::move(*found);
        }
    }
    return blocks;
}

}  // namespace qv::help
