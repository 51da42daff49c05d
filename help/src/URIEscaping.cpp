/*
 * Escapes text with GLib and copies the result, so that GLib's buffer can be freed here.
 */
#include "URIEscaping.h"

#include <glib.h>

namespace qv::help {

std::string uriEscaped(const std::string& text) {
    // With false, bytes outside ASCII are encoded too; "a b&c" becomes "a%20b%26c".
    char* escaped = g_uri_escape_string(text.c_str(), nullptr, false);
    std::string result = escaped ? escaped : "";
    g_free(escaped);
    return result;
}

}  // namespace qv::help
