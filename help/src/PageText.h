#pragma once

// The visible text of an HTML page, by libxml2's HTML parser: character data outside script,
// style, head and template elements, white space collapsed as a browser shows it (kept in pre),
// and a line break around every block element.

#include <optional>
#include <string>
#include <string_view>

namespace qv::help {

// None when the parser cannot start on the bytes.
std::optional<std::string> visibleTextOfHTML(std::string_view html);

}  // namespace qv::help
