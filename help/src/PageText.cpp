/*
 * Turns a page's HTML into the plain text that search matches, by giving the foundation's reader
 * one fixed table of which elements break lines and which only part words.
 */
#include "PageText.h"

#include <qv/foundation/HTMLText.h>

#include <array>

namespace qv::help {
namespace {

constexpr std::array<std::string_view, 36> kBlocks = {
    "p",     "div",     "h1",         "h2",         "h3",      "h4",      "h5",      "h6",       "li",
    "ul",    "ol",      "dl",         "dt",         "dd",      "table",   "tr",      "thead",    "tbody",
    "tfoot", "caption", "blockquote", "pre",        "section", "article", "header",  "footer",   "nav",
    "aside", "main",    "figure",     "figcaption", "form",    "hr",      "address", "fieldset", "body"};
// Cells only part words: a row holding a and b reads "a b", and the line ends with the row, tr
// being a block.
constexpr std::array<std::string_view, 2> kCells = {"td", "th"};

constexpr foundation::HTMLTextLayout kPageLayout{
    .blockElements = kBlocks, .wordBreakElements = kCells, .keepsLines = true};

}  // namespace

void prepareHTMLParsing() { foundation::prepareHTMLText(); }

std::optional<std::string> visibleTextOfHTML(std::string_view html) {
    auto text = foundation::visibleTextOfHTML(html, kPageLayout);
    if (!text) return std::nullopt;
    return std::move(text->text);
}

}  // namespace qv::help
