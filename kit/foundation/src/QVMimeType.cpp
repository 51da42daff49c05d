/*
 * Finds a MIME type from the path's extension alone, without opening the file, and remembers it
 * for the whole process.
 */
#include <QVKit/QVString.h>

#include "MimeTypeCache.h"

#include <qv/foundation/ContentTypes.h>

namespace qv::kit {

namespace {

MimeTypeCache& mimeTypeCache() {
    static MimeTypeCache cache;
    return cache;
}

}  // namespace

std::string mimeTypeForPath(const std::string& path) {
    const std::string extension = pathExtension(path);
    if (extension.empty()) return "application/octet-stream";
    return mimeTypeCache().typeFor(extension, [&] {
        // The fallback is cached too, so an unknown extension is looked up once.
        return qv::foundation::mimeTypeForExtension(extension).value_or(
            extension == "css" ? "text/css" : "application/octet-stream");
    });
}

}  // namespace qv::kit
