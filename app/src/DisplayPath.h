#pragma once

// A path from the file system as text for a page: raw bytes that are not UTF-8 become U+FFFD,
// so the page's JSON can carry every name. Pages put it in as text, never as markup.

#include <string>
#include <string_view>

namespace qv::app {

std::string displayPath(std::string_view raw);

}  // namespace qv::app
