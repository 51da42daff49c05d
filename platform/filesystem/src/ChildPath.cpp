/*
 * Joins a directory path and an entry name with one slash, and takes such a path apart again, by
 * text alone.
 */
#include "qv/fs/ChildPath.h"

namespace qv::fs {

void appendBuiltPath(std::string& out, std::string_view parent, std::string_view name) {
    if (parent != "/") {
        out += parent;
    }
    out += '/';
    out += name;
}

std::string buildPath(std::string_view parent, std::string_view name) {
    std::string path;
    path.reserve(parent.size() + 1 + name.size());
    appendBuiltPath(path, parent, name);
    return path;
}

// Gives "/a" for "/a/b" and "/" for "/a"; a path without a slash, or ending in one, yields an
// empty view.
std::string_view builtParent(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos || slash + 1 == path.size()) {
        return {};
    }
    return slash == 0 ? std::string_view("/") : path.substr(0, slash);
}

}  // namespace qv::fs
