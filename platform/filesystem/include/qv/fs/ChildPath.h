#pragma once

// The path of an entry inside a directory, as the storage walk builds it: "/"
// then the name below "/", otherwise parent, "/" and name, with nothing
// normalised (a parent ending in a slash gives a doubled slash).

#include <string>
#include <string_view>

namespace qv::fs {

std::string buildPath(std::string_view parent, std::string_view name);
void appendBuiltPath(std::string& out, std::string_view parent, std::string_view name);

// The parent part of a path built that way: everything before its last
// slash, or "/" when that slash is the first byte. Empty when the path has no
// slash or ends in one (it was not built by buildPath).
std::string_view builtParent(std::string_view path);

}  // namespace qv::fs
