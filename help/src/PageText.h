#pragma once

// The visible text of a help page, as search matches it: the page's text as the foundation
// reads it (qv/foundation/HTMLText.h), white space collapsed as a browser shows it (kept in
// pre), a line break around every block element and at every br, table cells parted by a space.

#include <optional>
#include <string>
#include <string_view>

namespace qv::help {

// Sets the parser up once; called before pages are converted on several threads at once.
void prepareHTMLParsing();

// None when the parser cannot start on the bytes. Safe on several threads at once.
std::optional<std::string> visibleTextOfHTML(std::string_view html);

}  // namespace qv::help
