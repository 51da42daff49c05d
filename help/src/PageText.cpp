#include "PageText.h"

#include <libxml/HTMLparser.h>
#include <libxml/parserInternals.h>
#include <qv/core/UTF8.h>

#include <array>
#include <cstring>
#include <memory>

namespace qv::help {
namespace {

// Elements whose contents are never shown.
bool isHidden(std::string_view name) {
    return name == "script" || name == "style" || name == "head" || name == "template" || name == "noscript" ||
           name == "title";
}

bool isBlock(std::string_view name) {
    static constexpr std::array<std::string_view, 36> blocks = {
        "p",     "div",     "h1",         "h2",         "h3",      "h4",      "h5",      "h6",       "li",
        "ul",    "ol",      "dl",         "dt",         "dd",      "table",   "tr",      "thead",    "tbody",
        "tfoot", "caption", "blockquote", "pre",        "section", "article", "header",  "footer",   "nav",
        "aside", "main",    "figure",     "figcaption", "form",    "hr",      "address", "fieldset", "body"};
    for (const auto block : blocks)
        if (block == name) return true;
    return false;
}

bool isCell(std::string_view name) { return name == "td" || name == "th"; }

bool isCollapsible(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

struct TextState {
    std::string text;
    int hiddenDepth = 0;
    int preDepth = 0;
    bool pendingSpace = false;
    bool pendingBreak = false;

    void breakLine() {
        if (!text.empty()) pendingBreak = true;
    }
    void flush() {
        if (pendingBreak) {
            text.push_back('\n');
        } else if (pendingSpace) {
            text.push_back(' ');
        }
        pendingBreak = pendingSpace = false;
    }
    void append(const char* bytes, std::size_t length) {
        if (hiddenDepth > 0 || length == 0) return;
        if (preDepth > 0) {
            flush();
            text.append(bytes, length);
            return;
        }
        std::size_t i = 0;
        while (i < length) {
            if (isCollapsible(bytes[i])) {
                if (!text.empty()) pendingSpace = true;
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < length && !isCollapsible(bytes[end])) ++end;
            flush();
            text.append(bytes + i, end - i);
            i = end;
        }
    }
};

TextState& stateOf(void* context) { return *static_cast<TextState*>(context); }

void startElement(void* context, const xmlChar* name, const xmlChar**) {
    auto& state = stateOf(context);
    const std::string_view element(reinterpret_cast<const char*>(name));
    if (isHidden(element)) {
        ++state.hiddenDepth;
    } else if (element == "br") {
        if (state.hiddenDepth == 0) {
            state.flush();
            state.text.push_back('\n');
        }
    } else if (isBlock(element)) {
        state.breakLine();
        if (element == "pre") ++state.preDepth;
    } else if (isCell(element) && !state.text.empty()) {
        state.pendingSpace = true;
    }
}

void endElement(void* context, const xmlChar* name) {
    auto& state = stateOf(context);
    const std::string_view element(reinterpret_cast<const char*>(name));
    if (isHidden(element)) {
        if (state.hiddenDepth > 0) --state.hiddenDepth;
    } else if (isBlock(element)) {
        state.breakLine();
        if (element == "pre" && state.preDepth > 0) --state.preDepth;
    }
}

void characters(void* context, const xmlChar* bytes, int length) {
    stateOf(context).append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
}

bool declaresCharset(std::string_view html) {
    const auto head = html.substr(0, 1024);
    for (std::size_t at = head.find_first_of("cC"); at != std::string_view::npos;
         at = head.find_first_of("cC", at + 1)) {
        if (head.size() - at < 7) break;
        std::string word(head.substr(at, 7));
        for (auto& c : word) c = static_cast<char>(c | 0x20);
        if (word == "charset") return true;
    }
    return false;
}

// The parser hands bytes it could not decode through as they are; search folds the text as
// UTF-8, so each such byte becomes U+FFFD.
std::string wellFormed(std::string text) {
    if (qv::core::isValidUTF8(text)) return text;
    std::string repaired;
    repaired.reserve(text.size() + 16);
    std::string_view rest(text);
    while (!rest.empty()) {
        const auto valid = qv::core::validUTF8PrefixLength(rest);
        repaired.append(rest.substr(0, valid));
        if (valid == rest.size()) break;
        qv::core::appendUTF8(repaired, U'\uFFFD');
        rest.remove_prefix(valid + 1);
    }
    return repaired;
}

struct ContextDeleter {
    void operator()(htmlParserCtxt* context) const { htmlFreeParserCtxt(context); }
};

}  // namespace

void prepareHTMLParsing() { xmlInitParser(); }

std::optional<std::string> visibleTextOfHTML(std::string_view html) {
    if (html.size() > static_cast<std::size_t>(INT32_MAX)) return std::nullopt;
    std::unique_ptr<htmlParserCtxt, ContextDeleter> context(
        htmlCreateMemoryParserCtxt(html.data(), static_cast<int>(html.size())));
    if (!context || !context->sax) return std::nullopt;
    // Callbacks only: no tree is built, the text is gathered as the parser goes.
    std::memset(context->sax, 0, sizeof(*context->sax));
    context->sax->startElement = startElement;
    context->sax->endElement = endElement;
    context->sax->characters = characters;
    context->sax->cdataBlock = characters;
    context->sax->ignorableWhitespace = characters;
    // Help pages are UTF-8; a page that names no character set is read as such rather than
    // by the parser's guess.
    if (!declaresCharset(html)) xmlSwitchEncoding(context.get(), XML_CHAR_ENCODING_UTF8);
    TextState state;
    context->userData = &state;
    htmlCtxtUseOptions(context.get(), HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                          HTML_PARSE_NONET | HTML_PARSE_NOBLANKS);
    htmlParseDocument(context.get());
    context->userData = nullptr;
    return wellFormed(std::move(state.text));
}

}  // namespace qv::help
