#pragma once

// A request for a URL and the response that answers it, as engines, scheme handlers and
// URL-loading protocols pass them around. Plain values; a request also carries properties that
// native code attaches to it (any object, under a key) and reads back while serving it.

#include <any>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "qv/core/Bytes.h"
#include "qv/foundation/URL.h"
#include "qv/web/Export.h"

namespace qv::web {

class QV_WEB_EXPORT URLRequest {
public:
    explicit URLRequest(foundation::URL url) : myURL(std::move(url)) {}

    const foundation::URL& url() const { return myURL; }
    void setURL(foundation::URL url) { myURL = std::move(url); }

    const std::string& HTTPMethod() const { return myHTTPMethod; }
    void setHTTPMethod(std::string method) { myHTTPMethod = std::move(method); }
    const std::map<std::string, std::string>& allHTTPHeaderFields() const { return myHeaderFields; }
    void setValueForHTTPHeaderField(std::string value, std::string field) {
        myHeaderFields[std::move(field)] = std::move(value);
    }
    const core::Data& HTTPBody() const { return myHTTPBody; }
    void setHTTPBody(core::Data body) { myHTTPBody = std::move(body); }

    // Native properties (the URL-loading protocols' per-request properties). A property
    // never leaves the process and is never sent with the request.
    const std::any* propertyForKey(std::string_view key) const;
    void setPropertyForKey(std::any value, std::string key) { myProperties[std::move(key)] = std::move(value); }
    void removePropertyForKey(std::string_view key);

private:
    foundation::URL myURL;
    std::string myHTTPMethod = "GET";
    std::map<std::string, std::string> myHeaderFields;
    core::Data myHTTPBody;
    std::map<std::string, std::any, std::less<>> myProperties;
};

// What a response may say. The scheme handler's HTTP form uses status, version and header
// fields; the URL-loading protocols' form uses the MIME type, length and text encoding. A
// field left unset is not sent.
class QV_WEB_EXPORT URLResponse {
public:
    explicit URLResponse(foundation::URL url) : myURL(std::move(url)) {}

    // An HTTP response: status, protocol version and header fields.
    static URLResponse HTTPResponse(foundation::URL url, int statusCode, std::string HTTPVersion,
                                    std::map<std::string, std::string> headerFields);
    // A plain URL response: MIME type, expected length (-1 for unknown) and text encoding.
    static URLResponse URLResponseWithMIMEType(foundation::URL url, std::optional<std::string> MIMEType,
                                               std::int64_t expectedContentLength,
                                               std::optional<std::string> textEncodingName);

    const foundation::URL& url() const { return myURL; }
    int statusCode() const { return myStatusCode; }
    const std::string& HTTPVersion() const { return myHTTPVersion; }
    const std::map<std::string, std::string>& allHeaderFields() const { return myHeaderFields; }
    const std::optional<std::string>& MIMEType() const { return myMIMEType; }
    std::int64_t expectedContentLength() const { return myExpectedContentLength; }
    const std::optional<std::string>& textEncodingName() const { return myTextEncodingName; }

    void setStatusCode(int code) { myStatusCode = code; }
    void setValueForHTTPHeaderField(std::string value, std::string field) {
        myHeaderFields[std::move(field)] = std::move(value);
    }

private:
    foundation::URL myURL;
    int myStatusCode = 200;
    std::string myHTTPVersion = "HTTP/1.1";
    std::map<std::string, std::string> myHeaderFields;
    std::optional<std::string> myMIMEType;
    std::int64_t myExpectedContentLength = -1;
    std::optional<std::string> myTextEncodingName;
};

}  // namespace qv::web
