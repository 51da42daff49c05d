#include "PreviewText.h"

#include <qv/foundation/HTMLText.h>

#include <array>

namespace qv::thumbnailer {
namespace {

// What the card draws as one piece each; the report's inline items (the status counts, the
// masthead's host and date) are laid out apart, so their ends part words.
constexpr std::array<std::string_view, 13> kBlocks = {"h1", "h2", "h3", "h4",  "p",       "li",     "dt",
                                                      "dd", "tr", "th", "div", "caption", "summary"};

}  // namespace

std::vector<TextBlock> previewTextBlocks(std::string_view html, std::size_t maximumBlocks) {
    // The page is the plug-in's own output, but its text is the report's.
    const auto text = foundation::visibleTextOfHTML(
        html, {.blockElements = kBlocks, .inlineElementsPartWords = true, .maximumBlocks = maximumBlocks});
    std::vector<TextBlock> blocks;
    if (!text) return blocks;
    blocks.reserve(text->blocks.size());
    for (const auto& block : text->blocks)
        blocks.push_back({std::string(block.element), std::string(text->textOf(block))});
    return blocks;
}

}  // namespace qv::thumbnailer
