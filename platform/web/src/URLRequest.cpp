/*
 * Holds the parts of requests and responses that need more than an accessor: looking up and
 * removing a request's properties, and building a response in one of two shapes. Each factory
 * builds on a URL and sets only its own fields, so the other shape's fields keep their initial
 * values.
 */
#include "qv/web/URLRequest.h"

namespace qv::web {

// The pointer leads into the request's own map, so it must not be used after that key is removed.
const std::any* URLRequest::propertyForKey(std::string_view key) const {
    auto found = myProperties.find(key);
    return found == myProperties.end() ? nullptr : &found->second;
}

void URLRequest::removePropertyForKey(std::string_view key) {
    auto found = myProperties.find(key);
    if (found != myProperties.end()) myProperties.erase(found);
}

URLResponse URLResponse::HTTPResponse(foundation::URL url, int statusCode, std::string HTTPVersion,
                                      std::map<std::string, std::string> headerFields) {
    URLResponse response(std::move(url));
    response.myStatusCode = statusCode;
    response.myHTTPVersion = std::move(HTTPVersion);
    response.myHeaderFields = std::move(headerFields);
    return response;
}

URLResponse URLResponse::URLResponseWithMIMEType(foundation::URL url, std::optional<std::string> MIMEType,
                                                 std::int64_t expectedContentLength,
                                                 std::optional<std::string> textEncodingName) {
    URLResponse response(std::move(url));
    response.myMIMEType = std::move(MIMEType);
    response.myExpectedContentLength = expectedContentLength;
    response.myTextEncodingName = std::move(textEncodingName);
    return response;
}

}  // namespace qv::web
