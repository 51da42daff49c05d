#include <QVKit/QVString.h>

#include <gio/gio.h>

#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace qvkit {

namespace {

// Asks the shared-mime-info database through GIO; none when it has no type for the extension.
std::optional<std::string> typeDatabaseMimeType(const std::string& extension)
{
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

// Extension (case-sensitive) to MIME type; filled as extensions are asked for, never emptied.
class MimeTypeCache {
public:
    std::optional<std::string> find(const std::string& extension) const
    {
        std::shared_lock hold(myLock);
        const auto entry = myTypes.find(extension);
        return entry == myTypes.end() ? std::nullopt : std::optional<std::string>(entry->second);
    }

    void insert(const std::string& extension, const std::string& mimeType)
    {
        std::unique_lock hold(myLock);
        myTypes.emplace(extension, mimeType);
    }

private:
    mutable std::shared_mutex myLock;
    std::unordered_map<std::string, std::string> myTypes;
};

MimeTypeCache& mimeTypeCache()
{
    static MimeTypeCache cache;
    return cache;
}

} // namespace

std::string mimeTypeForPath(const std::string& path)
{
    const std::string extension = pathExtension(path);
    if (extension.empty())
        return "application/octet-stream";
    auto& cache = mimeTypeCache();
    if (auto cached = cache.find(extension))
        return *cached;
    const std::string mimeType =
        typeDatabaseMimeType(extension).value_or(extension == "css" ? "text/css" : "application/octet-stream");
    cache.insert(extension, mimeType);
    return mimeType;
}

} // namespace qvkit
