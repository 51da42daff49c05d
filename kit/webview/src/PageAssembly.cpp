/*
 * Builds a page's text by string substitution. The usual path is cssPathForName to linkTag, whose
 * lines are joined and handed to formatPage together with the template.
 */
#include "PageAssembly.h"

#include <qv/core/Format.h>

namespace qv::kit {

std::string cssPathForName(std::string_view name) { return qv::core::format("/css/%@.css", name); }

std::string linkTag(std::string_view address) {
    const std::string attributes =
        qv::core::format("href=\"%@\" type=\"%@\" rel=\"%@\"", address, "text/css", "stylesheet");
    // The trailing newline lets several tags be joined as they are, since formatPage puts the
    // script lines straight after them.
    return qv::core::format("    <link %@/>\n", attributes);
}

std::string formatPage(std::string_view htmlTemplate, std::string_view linkTags, std::string_view dynamicURLPrefix,
                       std::string_view appearanceName) {
    // The second line has no newline of its own, because the template's text after "<head>"
    // follows it directly.
    const std::string scripts =
        qv::core::format("    <script src=\"%@/scripts/%@\"></script>\n", dynamicURLPrefix, QVWebViewScriptName) +
        qv::core::format("    <script src=\"%@/scripts/%@\"></script>", dynamicURLPrefix,
                         QVWebViewInitializeBindingsScriptName);
    const std::string head = qv::core::format("<head>\n%@%@", linkTags, scripts);
    // The tag is left open so the template's own attributes still follow: with the name
    // "DarkActive", <body id="a"> becomes <body class="DarkActive" id="a">.
    const std::string body = qv::core::format("<body class=\"%@\"", appearanceName);
    // Both rewrites in one pass. Replacing every "<head>" first and then every "<body" gives the
    // same page, since the inserted link and script lines hold no "<body" (unless a style
    // sheet were named so).
    constexpr std::string_view headTag = "<head>", bodyTag = "<body";
    std::string page;
    page.reserve(htmlTemplate.size() + 2 * (head.size() + body.size()));
    // The start of the template text not yet copied to the page. Other tags only move the search
    // on and are copied later in one piece.
    std::size_t from = 0;
    for (std::size_t at = htmlTemplate.find('<'); at != std::string_view::npos; at = htmlTemplate.find('<', at)) {
        const std::string_view rest = htmlTemplate.substr(at);
        // The match is exact, closing bracket included, so "<header>" is left alone and a head tag
        // with attributes gets no links or scripts.
        if (rest.starts_with(headTag)) {
            page.append(htmlTemplate, from, at - from).append(head);
            at = from = at + headTag.size();
        } else if (rest.starts_with(bodyTag)) {
            page.append(htmlTemplate, from, at - from).append(body);
            at = from = at + bodyTag.size();
        } else {
            ++at;
        }
    }
    // Copies the tail, or the whole template when neither tag occurs.
    return page.append(htmlTemplate, from);
}

// The initializer runs after QVWebViewLoad() and before QVWebViewBindValues(). It is given without
// a final semicolon, which is added here.
std::string startupScript(std::string_view initializer) {
    return "document.addEventListener(\n"
           "  \"DOMContentLoaded\",\n"
           "  function()\n"
           "    {\n"
           "    QVWebViewLoad();\n"
           "    " +
           std::string(initializer) +
           ";\n"
           "    QVWebViewBindValues();\n"
           "    });";
}

}  // namespace qv::kit
