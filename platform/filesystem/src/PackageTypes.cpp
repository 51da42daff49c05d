#include "qv/fs/PackageTypes.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace qv::fs {
namespace {

// Extensions of the bundle and package types that are shown as one file.
constexpr std::string_view packageExtensions[] = {
    "app", "appex",  "bundle",   "component",   "docset", "framework", "kext", "mdimporter",    "mpkg",
    "pkg", "plugin", "prefPane", "qlgenerator", "rtfd",   "saver",     "wdgt", "photoslibrary", "xpc",
};

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

bool hasPackageExtension(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') {
        path.remove_suffix(1);
    }
    std::size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::size_t dot = name.rfind('.');
    // A name that only starts with a dot is hidden, not typed.
    if (dot == std::string_view::npos || dot == 0) {
        return false;
    }
    std::string_view extension = name.substr(dot + 1);
    return std::any_of(std::begin(packageExtensions), std::end(packageExtensions),
                       [&](std::string_view known) { return equalIgnoringCase(known, extension); });
}

}  // namespace qv::fs
