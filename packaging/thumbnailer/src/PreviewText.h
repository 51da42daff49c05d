#pragma once

// The visible text of a preview page as a list of blocks in reading order (headings, paragraphs,
// list items, table rows), each with the element that made it, for drawing without a web
// engine. Whitespace is collapsed; the head, style sheets, scripts and pictures give nothing.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qv::thumbnailer {

struct TextBlock {
    std::string element;  // lower-case tag name: "h1", "p", "li", "tr", ...
    std::string text;
    friend bool operator==(const TextBlock&, const TextBlock&) = default;
};

// At most maximumBlocks blocks (the page's start is what a thumbnail shows).
std::vector<TextBlock> previewTextBlocks(std::string_view html, std::size_t maximumBlocks);

}  // namespace qv::thumbnailer
