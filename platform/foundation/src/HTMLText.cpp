/*
 * Turns an HTML page into its readable text plus a list of blocks, each giving an element name and
 * the stretch of text it covers. libxml2's SAX parser reports elements and characters to the free
 * callbacks, which pass them to one TextBuilder handed over as user data, so no document tree is
 * built. The builder skips hidden elements, collapses white space outside kept preformatted text,
 * and writes a separator only once more text follows it. After parsing, finish() takes the text
 * and blocks out of the builder and repairs malformed UTF-8 in both together.
 */
#include "qv/foundation/HTMLText.h"

#include <libxml/HTMLparser.h>
#include <libxml/parserInternals.h>

#include <array>
#include <cstring>
#include <limits>

#include "qv/core/UTF8.h"
#include "qv/xml/XMLPointer.h"

namespace qv::foundation {
namespace {

// Elements whose contents are never shown as text. An inline picture's labels and titles are
// drawing, not text a reader searches for or a card prints.
constexpr std::array<std::string_view, 7> kHiddenElements = {"head",     "title",    "script", "style",
                                                             "template", "noscript", "svg"};

// Names the element of text that stands outside all the layout's block elements.
constexpr std::string_view kOutsideEveryBlock = "body";

// The comparison is exact, which works because libxml2's HTML parser reports element names in
// lower case.
bool isHidden(std::string_view name) {
    for (const auto hidden : kHiddenElements)
        if (hidden == name) return true;
    return false;
}

// The layout's own name for name, so that a block's element outlives the parser's dictionary.
const std::string_view* find(std::span<const std::string_view> names, std::string_view name) {
    for (const auto& candidate : names)
        if (candidate == name) return &candidate;
    return nullptr;
}

// Testing single bytes works on UTF-8, since these ASCII values never occur inside a multi-byte
// character. A no-break space is not among them and stays in the text.
bool isCollapsible(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// With div and p as block elements, "<div>a<p>b</p>c</div>" gives the text "a\nb\nc" and three
// blocks: div at 0, p at 2 and div at 4, each one byte long. Text on either side of a nested block
// thus becomes separate blocks of the outer element.
class TextBuilder {
public:
    TextBuilder(const HTMLTextLayout& layout, xmlParserCtxt* context) : myLayout(layout), myContext(context) {}

    void startElement(std::string_view name) {
        if (myStopped) return;
        // Everything inside a hidden element is skipped, nested elements included.
        if (myHiddenDepth > 0 || isHidden(name)) {
            // Counts nested elements of every kind, so that each end tag undoes one start:
            // "<svg><g></g></svg>" takes the depth through 1, 2, 1 and 0.
            ++myHiddenDepth;
            return;
        }
        if (myLayout.keepsLines && name == "br") {
            flushPending();
            myText.push_back('\n');
            // A line break counts as text, so a block holding nothing but breaks is still
            // recorded.
            myBlockHasText = true;
            return;
        }
        if (const auto* block = find(myLayout.blockElements, name)) {
            // Text gathered so far belongs to the enclosing element, so its block must be closed
            // before the new name is pushed.
            endBlock();
            myOpenBlocks.push_back(*block);
        } else if (find(myLayout.wordBreakElements, name)) {
            partWords();
        }
        if (myLayout.keepsLines && name == "pre") ++myPreformattedDepth;
    }

    void endElement(std::string_view name) {
        if (myStopped) return;
        if (myHiddenDepth > 0) {
            --myHiddenDepth;
            return;
        }
        // The start event has already written the line feed; going on would let the end event
        // close a block or add a space as well.
        if (myLayout.keepsLines && name == "br") return;
        if (find(myLayout.blockElements, name)) {
            // endBlock() reads the innermost open name, so the pop has to come after it.
            endBlock();
            if (!myOpenBlocks.empty()) myOpenBlocks.pop_back();
        } else if (myLayout.inlineElementsPartWords) {
            partWords();
        }
        if (myLayout.keepsLines && name == "pre" && myPreformattedDepth > 0) --myPreformattedDepth;
    }

    // One run of text may arrive in several calls. A word split between them stays whole, because
    // a space becomes pending only when white space is seen: "hel" and "lo" give "hello", while "a
    // " and " b" give "a b".
    void characters(const char* bytes, std::size_t length) {
        if (myStopped || myHiddenDepth > 0 || length == 0) return;
        if (myPreformattedDepth > 0) {
            // Preformatted text is copied with its own white space, but the break or space owed
            // from before it must still be written first.
            flushPending();
            myText.append(bytes, length);
            myBlockHasText = true;
            return;
        }
        std::size_t i = 0;
        while (i < length) {
            if (isCollapsible(bytes[i])) {
                partWords();
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < length && !isCollapsible(bytes[end])) ++end;
            flushPending();
            myText.append(bytes + i, end - i);
            myBlockHasText = true;
            i = end;
        }
    }

    // Callable only on an rvalue, since it moves the text and blocks out and leaves the builder
    // spent. A stopped builder has already closed its last block.
    HTMLText finish() && {
        if (!myStopped) endBlock();
        HTMLText result{std::move(myText), std::move(myBlocks)};
        makeWellFormed(result);
        return result;
    }

private:
    // A space before the next word of this block; none at a block's start.
    void partWords() {
        if (myBlockHasText) myPendingSpace = true;
    }

    // Records the current block if it has text; empty elements leave no block and no extra line
    // feed. Calling it twice in a row is therefore harmless.
    void endBlock() {
        if (myBlockHasText) {
            const std::string_view element = myOpenBlocks.empty() ? kOutsideEveryBlock : myOpenBlocks.back();
            myBlocks.push_back({element, myBlockStart, myText.size() - myBlockStart});
            myBlockHasText = false;
            // The line feed is only owed here and is written by flushPending(), so none is added
            // after the last block.
            myPendingBreak = true;
            if (myBlocks.size() >= myLayout.maximumBlocks) {
                // The flag makes the builder ignore events that still arrive after the parser has
                // been told to stop, which keeps the block count at the limit.
                myStopped = true;
                xmlStopParser(myContext);
            }
        }
        myPendingSpace = false;
    }

    // Must run before anything is appended to myText. A break wins over a space, and the block
    // starts after the line feed, so the separator belongs to neither block.
    void flushPending() {
        if (myPendingBreak) {
            myText.push_back('\n');
            myBlockStart = myText.size();
        } else if (myPendingSpace) {
            myText.push_back(' ');
        }
        myPendingBreak = myPendingSpace = false;
    }

    // The parser hands bytes it could not decode through as they are; callers fold and draw the
    // text as UTF-8, so each such byte becomes U+FFFD, and the blocks move with their text.
    static void makeWellFormed(HTMLText& result) {
        if (qv::core::isValidUTF8(result.text)) return;
        std::string repaired;
        repaired.reserve(result.text.size() + 16);
        const auto repair = [&](std::string_view rest) {
            while (!rest.empty()) {
                const auto valid = qv::core::validUTF8PrefixLength(rest);
                repaired.append(rest.substr(0, valid));
                if (valid == rest.size()) break;
                qv::core::appendUTF8(repaired, U'\uFFFD');
                // Skips just the one offending byte, then looks for valid text again from the
                // next. Each replacement takes three bytes, so the text grows by two.
                rest.remove_prefix(valid + 1);
            }
        };
        // Blocks start and end beside the ASCII line breaks that part them, so repairing the
        // pieces one by one repairs the whole alike.
        const std::string_view text(result.text);
        std::size_t done = 0;
        // For "a\xFF\nb" with blocks at 0 (length 2) and 3 (length 1), the repaired first block
        // has length 4, the line feed follows it, and the second block moves to 5.
        for (auto& block : result.blocks) {
            repair(text.substr(done, block.offset - done));
            const std::size_t offset = repaired.size();
            repair(text.substr(block.offset, block.length));
            done = block.offset + block.length;
            block.offset = offset;
            block.length = repaired.size() - offset;
        }
        repair(text.substr(done));
        result.text = std::move(repaired);
    }

    const HTMLTextLayout& myLayout;
    xmlParserCtxt* myContext;
    std::string myText;
    std::vector<HTMLTextBlock> myBlocks;
    // Names of the open block elements, innermost last, as views into the layout's own names.
    std::vector<std::string_view> myOpenBlocks;
    std::size_t myBlockStart = 0;
    int myHiddenDepth = 0;
    int myPreformattedDepth = 0;
    bool myBlockHasText = false;
    bool myPendingSpace = false;
    bool myPendingBreak = false;
    bool myStopped = false;
};

TextBuilder& builderOf(void* context) { return *static_cast<TextBuilder*>(context); }

std::string_view nameOf(const xmlChar* name) { return reinterpret_cast<const char*>(name); }

void startElement(void* context, const xmlChar* name, const xmlChar**) {
    builderOf(context).startElement(nameOf(name));
}

void endElement(void* context, const xmlChar* name) { builderOf(context).endElement(nameOf(name)); }

// Also serves as the CDATA handler, which has the same signature.
void characters(void* context, const xmlChar* bytes, int length) {
    builderOf(context).characters(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
}

// Looks for the word "charset" in any letter case within the first 1024 bytes, wherever it stands
// there; the named set itself is not read.
bool declaresCharset(std::string_view html) {
    const auto head = html.substr(0, 1024);
    for (std::size_t at = head.find_first_of("cC"); at != std::string_view::npos;
         at = head.find_first_of("cC", at + 1)) {
        if (head.size() - at < 7) break;
        std::string word(head.substr(at, 7));
        // Setting this bit turns ASCII capitals into small letters, so "CharSet" matches too.
        for (auto& c : word) c = static_cast<char>(c | 0x20);
        if (word == "charset") return true;
    }
    return false;
}

}  // namespace

// libxml2 wants its global state set up before several threads parse at once; further calls do
// nothing.
void prepareHTMLText() { xmlInitParser(); }

std::optional<HTMLText> visibleTextOfHTML(std::string_view html, const HTMLTextLayout& layout) {
    // The parser takes the length as an int, so a longer page is refused rather than cut by the
    // cast.
    if (html.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return std::nullopt;
    const xml::XMLUniquePtr<htmlParserCtxt> context(
        htmlCreateMemoryParserCtxt(html.data(), static_cast<int>(html.size())));
    if (!context || !context->sax) return std::nullopt;
    // The builder checks the limit only after adding a block, so a limit of 0 has to be handled
    // here.
    if (layout.maximumBlocks == 0) return HTMLText{};
    // Clears the default handlers, which would build a tree and expect the parser context as user
    // data.
    std::memset(context->sax, 0, sizeof(*context->sax));
    context->sax->startElement = startElement;
    context->sax->endElement = endElement;
    context->sax->characters = characters;
    context->sax->cdataBlock = characters;
    context->sax->ignorableWhitespace = characters;
    // A page that names no character set is read as UTF-8 rather than by the parser's guess.
    if (!declaresCharset(html)) xmlSwitchEncoding(context.get(), XML_CHAR_ENCODING_UTF8);
    TextBuilder builder(layout, context.get());
    context->userData = &builder;
    htmlCtxtUseOptions(context.get(), HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                          HTML_PARSE_NONET | HTML_PARSE_NOBLANKS);
    // The return value is not used: a malformed page still yields whatever text was gathered.
    htmlParseDocument(context.get());
    // The builder is destroyed before the context, which must not keep a pointer to it.
    context->userData = nullptr;
    return std::move(builder).finish();
}

}  // namespace qv::foundation
