/*
 * Asks GIO for the MIME type of an extension passed without its dot: "png" is guessed from the
 * made-up name "file.png", with no file content read. An empty extension, or a guess that is both
 * uncertain and unknown, gives no value.
 */
#include "qv/foundation/ContentTypes.h"

#include "qv/glib/GPointer.h"

namespace qv::foundation {

std::optional<std::string> mimeTypeForExtension(std::string_view extension) {
    if (extension.empty()) return std::nullopt;
    const std::string fileName = "file." + std::string(extension);
    gboolean uncertain = FALSE;
    const glib::GUniquePtr<gchar> contentType(g_content_type_guess(fileName.c_str(), nullptr, 0, &uncertain));
    if (!contentType || (uncertain && g_content_type_is_unknown(contentType.get()))) return std::nullopt;
    const glib::GUniquePtr<gchar> mimeType(g_content_type_get_mime_type(contentType.get()));
    if (!mimeType) return std::nullopt;
    return std::string(mimeType.get());
}

}  // namespace qv::foundation
