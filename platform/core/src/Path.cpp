/*
 * Joins a folder path and a component with one slash, whatever slashes either has at the joint.
 */
#include "qv/core/Path.h"

namespace qv::core {

namespace {

// Stops at one character, so the root "/" survives.
std::string_view withoutTrailingSlashes(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    return path;
}

}  // namespace

std::string appendingPathComponent(std::string_view path, std::string_view component) {
    while (!component.empty() && component.front() == '/') component.remove_prefix(1);
    component = withoutTrailingSlashes(component);
    if (component == "/") component = {};
    path = withoutTrailingSlashes(path);
    if (component.empty()) return std::string(path);
    if (path.empty()) return std::string(component);
    std::string joined(path);
    // The root already ends in a slash: "/" and "a" give "/a".
    if (joined.back() != '/') joined += '/';
    joined += component;
    return joined;
}

}  // namespace qv::core
