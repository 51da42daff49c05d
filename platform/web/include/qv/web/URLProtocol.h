#pragma once

// URL-loading interception for the legacy kind of engine. A protocol class, registered once per
// process, names the schemes it may serve and claims each request of them it can init with; the
// engine then makes one protocol object per request, whose startLoading answers through the
// client: a response, data, then finish, or a failure. Registry calls are thread-safe.

#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "qv/core/Bytes.h"
#include "qv/core/Error.h"
#include "qv/web/Export.h"
#include "qv/web/URLRequest.h"

namespace qv::web {

class URLProtocol;

enum class URLCacheStoragePolicy { Allowed, AllowedInMemoryOnly, NotAllowed };

// The engine's side of one request.
class QV_WEB_EXPORT URLProtocolClient {
public:
    virtual ~URLProtocolClient() = default;
    virtual void URLProtocolDidReceiveResponse(URLProtocol& protocol, const URLResponse& response,
                                               URLCacheStoragePolicy policy) = 0;
    virtual void URLProtocolDidLoadData(URLProtocol& protocol, core::ByteView data) = 0;
    virtual void URLProtocolDidFinishLoading(URLProtocol& protocol) = 0;
    virtual void URLProtocolDidFailWithError(URLProtocol& protocol, const core::Error& error) = 0;
};

// The class side of a protocol: what the registry asks before it makes a protocol object.
class QV_WEB_EXPORT URLProtocolClass {
public:
    virtual ~URLProtocolClass() = default;
    // The schemes the class may claim; an engine routes their loads to the registry. Schemes the
    // engine loads itself (http, https, file, data, about, blob, ws, wss) are not routed.
    virtual std::vector<std::string> handledSchemes() const = 0;
    virtual bool canInitWithRequest(const URLRequest& request) const = 0;
    virtual URLRequest canonicalRequestForRequest(const URLRequest& request) const = 0;
    virtual std::shared_ptr<URLProtocol> makeProtocol(URLRequest request,
                                                      std::shared_ptr<URLProtocolClient> client) const = 0;
};

class QV_WEB_EXPORT URLProtocol {
public:
    URLProtocol(URLRequest request, std::shared_ptr<URLProtocolClient> client)
        : myRequest(std::move(request)), myClient(std::move(client)) {}
    virtual ~URLProtocol();
    URLProtocol(const URLProtocol&) = delete;
    URLProtocol& operator=(const URLProtocol&) = delete;

    const URLRequest& request() const { return myRequest; }
    URLProtocolClient& client() const { return *myClient; }

    virtual void startLoading() = 0;
    virtual void stopLoading() = 0;

    // Registers a class; the most recently registered class is asked first. Registering the
    // same class object again does nothing.
    static void registerClass(std::shared_ptr<const URLProtocolClass> protocolClass);
    static void unregisterClass(const std::shared_ptr<const URLProtocolClass>& protocolClass);
    // Registers Protocol, a URLProtocol subclass with static handledSchemes(),
    // canInitWithRequest(request) and canonicalRequestForRequest(request) and a constructor
    // (URLRequest, std::shared_ptr<URLProtocolClient>). Returns the class object registered.
    template <class Protocol>
    static std::shared_ptr<const URLProtocolClass> registerClass();

    // The registered class that claims request, or null.
    static std::shared_ptr<const URLProtocolClass> classForRequest(const URLRequest& request);
    // Every scheme some registered class may claim.
    static std::vector<std::string> registeredSchemes();

    // Per-request properties (kept on the request, never sent).
    static const std::any* propertyForKey(std::string_view key, const URLRequest& request) {
        return request.propertyForKey(key);
    }
    static void setPropertyForKey(std::any value, std::string key, URLRequest& request) {
        request.setPropertyForKey(std::move(value), std::move(key));
    }

private:
    URLRequest myRequest;
    std::shared_ptr<URLProtocolClient> myClient;
};

template <class Protocol>
class URLProtocolClassOf final : public URLProtocolClass {
public:
    std::vector<std::string> handledSchemes() const override { return Protocol::handledSchemes(); }
    bool canInitWithRequest(const URLRequest& request) const override { return Protocol::canInitWithRequest(request); }
    URLRequest canonicalRequestForRequest(const URLRequest& request) const override {
        return Protocol::canonicalRequestForRequest(request);
    }
    std::shared_ptr<URLProtocol> makeProtocol(URLRequest request,
                                              std::shared_ptr<URLProtocolClient> client) const override {
        return std::make_shared<Protocol>(std::move(request), std::move(client));
    }
};

template <class Protocol>
std::shared_ptr<const URLProtocolClass> URLProtocol::registerClass() {
    auto protocolClass = std::make_shared<const URLProtocolClassOf<Protocol>>();
    registerClass(protocolClass);
    return protocolClass;
}

}  // namespace qv::web
