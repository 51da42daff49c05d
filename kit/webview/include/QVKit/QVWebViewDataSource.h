#pragma once

// The web view's resource registry: what it serves under the private "qvtp" scheme, by exact,
// case-sensitive path, from two tables (formattedResources is consulted first). Lookup tries
// the path as given, then once without one leading "/". The tables are guarded by a lock,
// because the legacy engine looks resources up on a loading thread of its own; the table
// accessors hand out snapshots.

#include <QVKit/QVKitExport.h>
#include <QVKit/QVWebViewResource.h>

#include <qv/core/Bytes.h>
#include <qv/core/Error.h>
#include <qv/web/URLSchemeTask.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace qv::kit {

// The private scheme and the page base under it.
inline constexpr const char* QVTPScheme = "qvtp";
inline constexpr const char* QVTPSourceURL = "qvtp://source";

using QVWebViewResourceTable = std::map<std::string, std::shared_ptr<const QVWebViewResource>, std::less<>>;

class QVKIT_EXPORT QVWebViewDataSource : public qv::web::URLSchemeHandler {
public:
    static std::shared_ptr<QVWebViewDataSource> init() { return std::make_shared<QVWebViewDataSource>(); }

    // Nothing happens when data, path or MIME type is absent; otherwise the resource replaces
    // any entry under the path.
    void addResource(const std::optional<qv::core::Data>& data, const std::optional<std::string>& path,
                     const std::optional<std::string>& MIMEType, bool dynamic = false);
    // The whole file's bytes; an unreadable file adds nothing and leaves an earlier entry.
    void addFileResource(const std::string& filePath, const std::optional<std::string>& path,
                         const std::optional<std::string>& MIMEType, bool dynamic = false);
    // Fills the second table, which wins over the first on lookup; an absent resource does nothing.
    void addFormattedResource(std::shared_ptr<const QVWebViewResource> resource);

    std::shared_ptr<const QVWebViewResource> resourceForPath(const std::string& path) const;
    // Removes the exact key from both tables.
    void removeResource(const std::string& path);
    // Each entry of resources (not formattedResources), in path order; the callback may change
    // the registry, since it runs on a snapshot.
    void enumerateResources(const std::function<void(const QVWebViewResource&)>& callback) const;

    QVWebViewResourceTable resources() const;
    QVWebViewResourceTable formattedResources() const;

    // Answers for the engines' loads: the header fields of a found resource on the modern path
    // ({"Cache-Control": "no-store"} for a dynamic one, none otherwise), and the 404 error for a
    // missing one, whose description is the host's localized "Resource not found: %@" over what
    // (the URL's path on the modern path, the full URL on the legacy one).
    static std::map<std::string, std::string> headerFieldsForResource(const QVWebViewResource& resource);
    static qv::core::Error resourceNotFoundError(const std::string& what);

    // The modern engine's scheme tasks, answered at once: the response (status 200, HTTP/1.1,
    // no content type: the engine tells the type), the whole body, the finish; or the 404.
    void webViewStartURLSchemeTask(qv::web::ModernWebEngine& engine,
                                   std::shared_ptr<qv::web::URLSchemeTask> task) override;
    void webViewStopURLSchemeTask(qv::web::ModernWebEngine&, std::shared_ptr<qv::web::URLSchemeTask>) override {}

private:
    mutable std::mutex myLock;
    QVWebViewResourceTable myResources;
    QVWebViewResourceTable myFormattedResources;
};

inline constexpr int QVResourceNotFoundCode = 404;

}  // namespace qv::kit
