/*
 * Tests a scheme against a fixed list of built-in ones, ignoring case.
 */
#include "EngineSchemes.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace qv::web {

bool isEngineScheme(std::string_view scheme) {
    static constexpr std::array<std::string_view, 8> ourOwn{"http",  "https", "file", "data",
                                                            "about", "blob",  "ws",   "wss"};
    return std::any_of(ourOwn.begin(), ourOwn.end(), [&](std::string_view own) {
        // Only the argument is lowered, so list entries must be lowercase: "HTTPS" matches
        // "https". The size check keeps std::equal within the entry.
        return scheme.size() == own.size() && std::equal(scheme.begin(), scheme.end(), own.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) == b;
               });
    });
}

}  // namespace qv::web
