/*
 * Looks texts up in the main bundle and fills them into page markup. The markup is walked once
 * from left to right: the stretch before a marker is copied, then the marker's key goes through
 * the plain lookup, and the result is quoted when the marker stands in a script.
 */
#include "Localized.h"

#include <qv/core/Bundle.h>

#include "qv/foundation/JSON.h"

namespace qv::app {

std::string localized(std::string_view key) {
    const auto bundle = core::Bundle::mainBundle();
    // Without a main bundle the key itself is the text.
    return bundle ? bundle->localizedString(key) : std::string(key);
}

std::string localizedMarkup(std::string_view markup) {
    std::string out;
    out.reserve(markup.size() + markup.size() / 8);
    bool inScript = false;
    std::size_t at = 0;
    while (at < markup.size()) {
        const std::size_t open = markup.find("{{", at);
        // Whether the marker stands inside a script: the last element boundary before it.
        const std::string_view before = markup.substr(at, open == std::string_view::npos ? open : open - at);
        const std::size_t scriptOpen = before.rfind("<script");
        const std::size_t scriptClose = before.rfind("</script");
        if (scriptOpen != std::string_view::npos || scriptClose != std::string_view::npos) {
            // A stretch without a script tag leaves the flag as it was, so the second of two
            // markers in one script is still quoted. When a stretch holds both tags, the later one
            // decides.
            inScript = scriptClose == std::string_view::npos ||
                       (scriptOpen != std::string_view::npos && scriptOpen > scriptClose);
        }
        out += before;
        if (open == std::string_view::npos) break;
        const std::size_t close = markup.find("}}", open + 2);
        if (close == std::string_view::npos) {
            out += markup.substr(open);
            break;
        }
        const std::string text = localized(markup.substr(open + 2, close - open - 2));
        out += inScript ? foundation::javaScriptStringLiteral(text) : text;
        // The walk goes on behind the marker, so braces inside a translation are not looked up
        // again.
        at = close + 2;
    }
    return out;
}

}  // namespace qv::app
