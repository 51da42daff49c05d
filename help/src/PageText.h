#pragma once

// The visible text of an HTML page, by libxml2's HTML parser: character data outside script,
// style, head and template elements, white space collapsed as a browser shows it (kept in pre),
// and a line break around every block element.

#include <optional>
#include <string>
#include <string_view>

namespace qv::help {

// Sets the parser up once; called before pages are converted on several threads at once.
void prepareHTMLParsing();

// None when the parser cannot start on the bytes. Safe on several threads at once.
std::optional<std::string> visibleTextOfHTML(std::string_view html);

}  // namespace qv::help
