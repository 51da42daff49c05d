#pragma once

// The texts a kit page is built from: the head's link and script lines, the body's class, the
// start-up script that runs the page script once the document is parsed.

#include <string>
#include <string_view>

namespace qv::kit {

inline constexpr const char* QVWebViewScriptName = "QVWebView.js";
inline constexpr const char* QVWebViewInitializeBindingsScriptName = "QVWebViewInitializeBindings.js";

// "/css/%@.css"
std::string cssPathForName(std::string_view name);
// "    <link href=... type=\"text/css\" rel=\"stylesheet\"/>\n" for the address.
std::string linkTag(std::string_view address);
// Every "<head>" followed by the link tags and the two script lines, every "<body" stamped
// with the appearance name as its class.
std::string formatPage(std::string_view htmlTemplate, std::string_view linkTags, std::string_view dynamicURLPrefix,
                       std::string_view appearanceName);
// The eight lines that call QVWebViewLoad(), the initializer and QVWebViewBindValues().
std::string startupScript(std::string_view initializer);

}  // namespace qv::kit
