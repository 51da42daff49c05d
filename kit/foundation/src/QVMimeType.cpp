#include <QVKit/QVString.h>

#include "MimeTypeCache.h"

#include <gio/gio.h>

namespace qv::kit {

namespace {

// Asks the shared-mime-info database through GIO; none when it has no type for the extension.
std::optional<std::string> typeDatabaseMimeType(const std::string& extension) {
    const std::string fileName = "file." + extension;
    gboolean uncertain = FALSE;
    gchar* contentType = g_content_type_guess(fileName.c_str(), nullptr, 0, &uncertain);
    std::optional<std::string> result;
    if (contentType && !(uncertain && g_content_type_is_unknown(contentType))) {
        if (gchar* mimeType = g_content_type_get_mime_type(contentType)) {
            result = mimeType;
            g_free(mimeType);
        }
    }
    g_free(contentType);
    return result;
}

MimeTypeCache& mimeTypeCache() {
    static MimeTypeCache cache;
    return cache;
}

}  // namespace

std::string mimeTypeForPath(const std::string& path) {
    const std::string extension = pathExtension(path);
    if (extension.empty()) return "application/octet-stream";
    return mimeTypeCache().typeFor(extension, [&] {
        return typeDatabaseMimeType(extension).value_or(extension == "css" ? "text/css" : "application/octet-stream");
    });
}

}  // namespace qv::kit
