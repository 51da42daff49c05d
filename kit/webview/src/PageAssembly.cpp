#include "PageAssembly.h"

#include <qv/core/Format.h>

#include "TextReplacement.h"

namespace qv::kit {

std::string cssPathForName(std::string_view name) { return qv::core::format("/css/%@.css", name); }

std::string linkTag(std::string_view address) {
    const std::string attributes =
        qv::core::format("href=\"%@\" type=\"%@\" rel=\"%@\"", address, "text/css", "stylesheet");
    return qv::core::format("    <link %@/>\n", attributes);
}

std::string formatPage(std::string_view htmlTemplate, std::string_view linkTags, std::string_view dynamicURLPrefix,
                       std::string_view appearanceName) {
    const std::string scripts =
        qv::core::format("    <script src=\"%@/scripts/%@\"></script>\n", dynamicURLPrefix, QVWebViewScriptName) +
        qv::core::format("    <script src=\"%@/scripts/%@\"></script>", dynamicURLPrefix,
                         QVWebViewInitializeBindingsScriptName);
    const std::string head = qv::core::format("<head>\n%@%@", linkTags, scripts);
    const std::string withHead = replaceOccurrences(htmlTemplate, "<head>", head);
    return replaceOccurrences(withHead, "<body", qv::core::format("<body class=\"%@\"", appearanceName));
}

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
