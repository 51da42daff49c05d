#pragma once

// The visible text of an HTML page, read by libxml2's HTML parser with callbacks only (no tree
// is built): the character data outside the elements a page never shows as text (head, title,
// script, style, template, noscript and svg pictures), white space collapsed as a browser
// collapses it, and cut into blocks where the caller's layout says a block begins or ends.
// Malformed markup gives what the parser recovers; the parser never touches the network.

#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "qv/foundation/Export.h"

namespace qv::foundation {

// Where a caller's text breaks. Element names are lower case.
struct HTMLTextLayout {
    // Elements that begin and end a block. Blocks are parted by one line break in the text.
    std::span<const std::string_view> blockElements;
    // Elements whose start parts words within a block (table cells read "a b", not "ab").
    std::span<const std::string_view> wordBreakElements;
    // Whether the end of every element that is no block parts words, for pages whose inline
    // pieces are laid out apart (<span>1 critical</span><span>2 warnings</span>).
    bool inlineElementsPartWords = false;
    // Whether br ends a line and pre keeps its white space; otherwise both are plain elements.
    bool keepsLines = false;
    // The page is read no further once this many blocks are complete.
    std::size_t maximumBlocks = std::numeric_limits<std::size_t>::max();
};

struct HTMLTextBlock {
    // The innermost block element around the text (a name of the layout's blockElements),
    // "body" outside all of them.
    std::string_view element;
    std::size_t offset;  // into HTMLText::text
    std::size_t length;
};

struct HTMLText {
    // Well-formed UTF-8: a byte the parser could not decode is U+FFFD. Without a block the
    // text is empty; a block's text is never empty.
    std::string text;
    std::vector<HTMLTextBlock> blocks;  // in reading order, at most the layout's maximumBlocks

    std::string_view textOf(const HTMLTextBlock& block) const {
        return std::string_view(text).substr(block.offset, block.length);
    }
};

// Sets the parser up once; call it before pages are read on several threads at once.
QV_FOUNDATION_EXPORT void prepareHTMLText();

// The page's text laid out by layout. A page that names no character set is read as UTF-8.
// None when the parser cannot start on the bytes (more than 2 GiB). Safe on several threads at
// once; the blocks' element names view layout's names, which must outlive the result.
QV_FOUNDATION_EXPORT std::optional<HTMLText> visibleTextOfHTML(std::string_view html, const HTMLTextLayout& layout);

}  // namespace qv::foundation
