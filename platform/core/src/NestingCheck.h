#pragma once

#include <string_view>

namespace qv::core::detail {

// A cheap scan run before a document goes to libplist, whose XML parser
// recurses once per nesting level: a hostile file could otherwise exhaust
// the stack.

// False when the <array>/<dict> elements of XML text nest deeper than
// maximumNestingDepth.
bool xmlPropertyListNestingIsAcceptable(std::string_view text);

}  // namespace qv::core::detail
