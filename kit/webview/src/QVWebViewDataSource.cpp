/*
 * Keeps page resources in memory by path and answers the modern engine's private-scheme requests
 * from them. Plain and formatted resources live in two tables under one lock, and a lookup prefers
 * the formatted one. Listings are copies taken under the lock, so callers walk them without
 * holding it. A scheme task looks up its URL's path and gets either the resource or a not-found
 * error.
 */
#include <QVKit/QVWebViewDataSource.h>

#include <QVKit/QVError.h>

#include <qv/core/Bundle.h>
#include <qv/core/FileIO.h>
#include <qv/core/Format.h>
#include <qv/web/URLRequest.h>

namespace qv::kit {

// A missing argument registers nothing and leaves an earlier resource at that path in place;
// otherwise the new one replaces it. The resource is built before the lock is taken, to keep the
// locked part short.
void QVWebViewDataSource::addResource(const std::optional<qv::core::Data>& data, const std::optional<std::string>& path,
                                      const std::optional<std::string>& MIMEType, bool dynamic) {
    if (!data || !path || !MIMEType) return;
    auto resource = QVWebViewResource::initWithPath(*path, *data, *MIMEType, dynamic);
    std::lock_guard guard(myLock);
    myResources.insert_or_assign(*path, std::move(resource));
}

// An unreadable file becomes missing data, which addResource ignores, so a previously registered
// copy stays.
void QVWebViewDataSource::addFileResource(const std::string& filePath, const std::optional<std::string>& path,
                                          const std::optional<std::string>& MIMEType, bool dynamic) {
    auto bytes = qv::core::readFile(filePath);
    addResource(bytes ? std::optional<qv::core::Data>(std::move(*bytes)) : std::nullopt, path, MIMEType, dynamic);
}

void QVWebViewDataSource::addFormattedResource(std::shared_ptr<const QVWebViewResource> resource) {
    if (!resource) return;
    std::lock_guard guard(myLock);
    myFormattedResources.insert_or_assign(resource->path(), std::move(resource));
}

std::shared_ptr<const QVWebViewResource> QVWebViewDataSource::resourceForPath(const std::string& path) const {
    std::lock_guard guard(myLock);
    std::string_view key = path;
    // The exact path is tried in both tables before one leading slash is dropped. A request for
    // "/css/a.css" thus finds a resource registered as "css/a.css", but a request for "css/a.css"
    // does not find "/css/a.css".
    if (!myResources.contains(key) && !myFormattedResources.contains(key) && key.starts_with('/')) {
        key.remove_prefix(1);
    }
    if (const auto found = myFormattedResources.find(key); found != myFormattedResources.end()) return found->second;
    if (const auto found = myResources.find(key); found != myResources.end()) return found->second;
    return nullptr;
}

// Takes the path exactly as registered; the slash rule of resourceForPath does not apply here.
void QVWebViewDataSource::removeResource(const std::string& path) {
    std::lock_guard guard(myLock);
    myResources.erase(path);
    myFormattedResources.erase(path);
}

void QVWebViewDataSource::enumerateResources(const std::function<void(const QVWebViewResource&)>& callback) const {
    if (!callback) return;
    // Walks a copy, so the callback may add, remove or look up resources without waiting on a lock
    // its own thread holds. Formatted resources are not visited.
    for (const auto& [path, resource] : resources()) callback(*resource);
}

QVWebViewResourceTable QVWebViewDataSource::resources() const {
    std::lock_guard guard(myLock);
    return myResources;
}

QVWebViewResourceTable QVWebViewDataSource::formattedResources() const {
    std::lock_guard guard(myLock);
    return myFormattedResources;
}

std::map<std::string, std::string> QVWebViewDataSource::headerFieldsForResource(const QVWebViewResource& resource) {
    // A dynamic resource can change under the same path, as style sheets do when the appearance
    // changes, so the engine must not keep an old copy.
    if (resource.dynamic()) return {{"Cache-Control", "no-store"}};
    return {};
}

qv::core::Error QVWebViewDataSource::resourceNotFoundError(const std::string& what) {
    const auto bundle = qv::core::Bundle::mainBundle();
    const std::string key = "Resource not found: %@";
    // Without a main bundle the key itself serves as the format: "/a.png" gives "Resource not
    // found: /a.png".
    const std::string message = qv::core::format(bundle ? bundle->localizedString(key) : key, what);
    const auto identifier = bundle ? bundle->bundleIdentifier() : std::nullopt;
    return qv::core::Error(identifier.value_or(kitBundleIdentifier()), QVResourceNotFoundCode,
                           qv::core::Dictionary{{qv::web::NSLocalizedDescriptionKey, message}});
}

void QVWebViewDataSource::webViewStartURLSchemeTask(qv::web::ModernWebEngine&,
                                                    std::shared_ptr<qv::web::URLSchemeTask> task) {
    if (!task) return;
    const auto& url = task->request().url();
    const auto resource = resourceForPath(url.path());
    if (!resource) {
        task->didFailWithError(resourceNotFoundError(url.path()));
        return;
    }
    // The order is fixed: response, then data, then finish. A task that has failed above must get
    // no further calls, hence the early return.
    task->didReceiveResponse(
        qv::web::URLResponse::HTTPResponse(url, 200, "HTTP/1.1", headerFieldsForResource(*resource)));
    task->didReceiveData(resource->data());
    task->didFinish();
}

}  // namespace qv::kit
