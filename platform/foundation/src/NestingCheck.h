#pragma once

#include <string_view>

namespace foundation::detail {

// Cheap scans run before a document goes to libplist, whose parsers recurse
// once per nesting level and copy shared objects: a hostile file could
// otherwise exhaust the stack or memory.

// False when the <array>/<dict> elements of XML text nest deeper than
// maximumNestingDepth.
bool xmlPropertyListNestingIsAcceptable(std::string_view text);

// False when a binary property list's object graph has a cycle, nests deeper
// than maximumNestingDepth, expands into too many objects, or has a trailer
// or offset table that points outside the data.
bool binaryPropertyListIsAcceptable(std::string_view bytes);

}  // namespace foundation::detail
