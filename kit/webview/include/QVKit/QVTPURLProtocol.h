#pragma once

// Serves the legacy engine's "qvtp" loads from the registry the web view attached to each
// request (property "dataSource"): a response with the resource's MIME type and length, the
// whole body, the finish; or the 404 naming the full URL. Runs on the engine's loading thread.

#include <QVKit/QVKitExport.h>
#include <QVKit/QVWebViewDataSource.h>

#include <qv/web/URLProtocol.h>

#include <memory>
#include <string>
#include <vector>

namespace qv::kit {

// The request property under which the view attaches its registry (a shared QVWebViewDataSource).
inline constexpr const char* QVTPDataSourceKey = "dataSource";

class QVKIT_EXPORT QVTPURLProtocol : public qv::web::URLProtocol {
public:
    using qv::web::URLProtocol::URLProtocol;

    static std::vector<std::string> handledSchemes() { return {QVTPScheme}; }
    static bool canInitWithRequest(const qv::web::URLRequest& request);
    static bool canInitWithTask(const qv::web::URLSchemeTask& task) { return canInitWithRequest(task.request()); }
    static qv::web::URLRequest canonicalRequestForRequest(const qv::web::URLRequest& request) { return request; }

    void startLoading() override;
    void stopLoading() override {}

    // Registers the class with the URL loading, once per process.
    static void registerOnce();
};

}  // namespace qv::kit
