/*
 * Serves the private scheme to the legacy engine from a view's resource registry. The view's
 * resource-load callback attaches the registry to a request as a property; startLoading() takes it
 * back out, looks up the URL's path and tells the client response, data and finish in that order,
 * or one error instead. registerOnce() has to run before the engine loads such an address.
 */
#include <QVKit/QVTPURLProtocol.h>

#include <mutex>

namespace qv::kit {

bool QVTPURLProtocol::canInitWithRequest(const qv::web::URLRequest& request) {
    // Exactly as written: the URL type keeps schemes in lower case, "QVTP:" is not ours.
    return request.url().writtenScheme() == QVTPScheme;
}

void QVTPURLProtocol::startLoading() {
    const auto& url = request().url();
    std::shared_ptr<const QVWebViewResource> resource;
    if (const std::any* attached = propertyForKey(QVTPDataSourceKey, request())) {
        // The cast matches only the exact stored type, so the attaching side must store this same
        // shared_ptr type.
        if (const auto* registry = std::any_cast<std::shared_ptr<QVWebViewDataSource>>(attached);
            registry && *registry) {
            resource = (*registry)->resourceForPath(url.path());
        }
    }
    if (!resource) {
        client().URLProtocolDidFailWithError(*this, QVWebViewDataSource::resourceNotFoundError(url.absoluteString()));
        return;
    }
    const auto response = qv::web::URLResponse::URLResponseWithMIMEType(
        url, resource->MIMEType(), static_cast<std::int64_t>(resource->data().size()), std::nullopt);
    client().URLProtocolDidReceiveResponse(*this, response, qv::web::URLCacheStoragePolicy::NotAllowed);
    client().URLProtocolDidLoadData(*this, resource->data());
    client().URLProtocolDidFinishLoading(*this);
}

void QVTPURLProtocol::registerOnce() {
    static std::once_flag once;
    std::call_once(once, [] { qv::web::URLProtocol::registerClass<QVTPURLProtocol>(); });
}

}  // namespace qv::kit
