/*
 * Parses the page with libxml2's forgiving HTML parser and walks the tree depth first, gathering
 * text into blocks. BlockCollector keeps a stack of open block elements and one pending text;
 * entering or leaving a block element flushes that text under the innermost open one. The walk
 * stops as soon as the requested number of blocks is reached.
 */
#include "PreviewText.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <array>
#include <limits>
#include <memory>

namespace qv::thumbnailer {
namespace {

// Deeper than any preview page nests; a page nested deeper is cut there, not followed.
constexpr int kMaximumDepth = 64;

constexpr std::array<std::string_view, 13> kBlockElements = {"h1", "h2", "h3", "h4",  "p",       "li",     "dt",
                                                             "dd", "tr", "th", "div", "caption", "summary"};
// Skipped with everything inside them, so a title in the head gives no block.
constexpr std::array<std::string_view, 6> kSilentElements = {"head", "style", "script", "svg", "template", "noscript"};

bool isOneOf(std::string_view name, auto const& names) {
    for (const auto candidate : names) {
        if (candidate == name) return true;
    }
    return false;
}

struct DocumentDeleter {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};

class BlockCollector {
public:
    explicit BlockCollector(std::size_t maximumBlocks) : myMaximum(maximumBlocks) {}

    // Siblings are followed by the loop and only children by recursion, so the depth limit also
    // bounds the stack. At the limit text is still taken, but elements are not entered.
    void walk(const xmlNode* node, int depth) {
        for (; node && !full(); node = node->next) {
            if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
                appendText(reinterpret_cast<const char*>(node->content));
            } else if (node->type == XML_ELEMENT_NODE && depth < kMaximumDepth) {
                const std::string_view name(reinterpret_cast<const char*>(node->name));
                if (isOneOf(name, kSilentElements)) continue;
                const bool block = isOneOf(name, kBlockElements);
                // Text before a nested block belongs to the outer one: <div>a<p>b</p>c</div> gives
                // div "a", p "b", div "c".
                if (block) flush();
                if (block) myElements.emplace_back(name);
                walk(node->children, depth + 1);
                if (block) {
                    flush();
                    myElements.pop_back();
                } else {
                    mySpacePending = true;  // inline elements still part words
                }
            }
        }
    }

    // The last flush picks up text that no closing block element has flushed. The blocks are moved
    // out, so this is called once, at the end.
    std::vector<TextBlock> finish() {
        flush();
        return std::move(myBlocks);
    }

private:
    bool full() const { return myBlocks.size() >= myMaximum; }

    void appendText(const char* text) {
        if (!text) return;
        for (const char* c = text; *c; ++c) {
            const bool space = *c == ' ' || *c == '\t' || *c == '\n' || *c == '\r' || *c == '\f';
            if (space) {
                mySpacePending = true;
                continue;
            }
            // A space is written only when another character follows, so leading and trailing
            // whitespace vanish: "  a \n b " becomes "a b".
            if (mySpacePending && !myText.empty()) myText += ' ';
            mySpacePending = false;
            myText += *c;
        }
    }

    void flush() {
        if (!myText.empty() && !full()) {
            myBlocks.push_back({myElements.empty() ? std::string("body") : myElements.back(), std::move(myText)});
        }
        // Needed after the move above, and also to drop text that arrived when the list was full.
        myText.clear();
        mySpacePending = false;
    }

    std::size_t myMaximum;
    std::vector<TextBlock> myBlocks;
    // Open block elements, innermost last; text outside them all is filed under "body".
    std::vector<std::string> myElements;
    std::string myText;
    // Kept across text nodes, so whitespace split between two of them still yields one space.
    bool mySpacePending = false;
};

}  // namespace

std::vector<TextBlock> previewTextBlocks(std::string_view html, std::size_t maximumBlocks) {
    // The page is the plug-in's own output, but its text is the report's: no network, and
    // malformed markup gives what the parser recovers.
    if (html.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return {};
    const std::unique_ptr<xmlDoc, DocumentDeleter> document(
        htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8",
                       HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_RECOVER));
    BlockCollector collector(maximumBlocks);
    // If the parser returns no document, the collector stays empty and so does the result.
    if (document) collector.walk(xmlDocGetRootElement(document.get()), 0);
    return collector.finish();
}

}  // namespace qv::thumbnailer
