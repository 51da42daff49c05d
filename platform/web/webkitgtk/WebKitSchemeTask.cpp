/*
 * Copies a native scheme request's method, fields and whole body into a URLRequest up front, then
 * gathers the answer and hands it back to the engine. Response and data are only stored as they
 * arrive; nothing reaches the engine until the finish or failure step, which answers in one call.
 * The task keeps its own reference to the native request, and its destructor fails a request that
 * is still open.
 */
#include "WebKitSchemeTask.h"

#include <strings.h>

#include <map>
#include <utility>

#include "qv/foundation/ContentTypes.h"

namespace qv::web::webkit {

namespace {

URLRequest requestOf(WebKitURISchemeRequest* native, foundation::URL url) {
    URLRequest request(std::move(url));
    if (const char* method = webkit_uri_scheme_request_get_http_method(native)) request.setHTTPMethod(method);
    if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(native)) {
        soup_message_headers_foreach(
            headers,
            [](const char* name, const char* value, gpointer data) {
                // A callback for C cannot capture, so the request travels through the data
                // pointer.
                static_cast<URLRequest*>(data)->setValueForHTTPHeaderField(value, name);
            },
            &request);
    }
    if (glib::GObjectPtr<GInputStream> body{webkit_uri_scheme_request_get_http_body(native)}) {
        core::Data bytes;
        std::uint8_t buffer[16384];
        gssize count;
        // A read may return less than the buffer holds, so the loop runs until one gives no bytes:
        // a body of 40000 bytes takes at least three reads.
        while ((count = g_input_stream_read(body.get(), buffer, sizeof buffer, nullptr, nullptr)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + count);
        request.setHTTPBody(std::move(bytes));
    }
    return request;
}

// The type database's answer per extension, asked once: a page may load hundreds of resources.
// Main thread only, as every scheme request is.
const std::optional<std::string>& typeForExtension(const std::string& extension) {
    // Map nodes do not move on insertion, so references returned earlier stay valid as the map
    // grows. An extension without a type is remembered too, as an empty optional.
    static std::map<std::string, std::optional<std::string>> known;
    auto found = known.find(extension);
    if (found == known.end()) found = known.emplace(extension, foundation::mimeTypeForExtension(extension)).first;
    return found->second;
}

}  // namespace

std::shared_ptr<WebKitSchemeTask> WebKitSchemeTask::make(WebKitURISchemeRequest* native) {
    std::optional<foundation::URL> url = foundation::URL::URLWithString(webkit_uri_scheme_request_get_uri(native));
    if (!url) return nullptr;
    return std::shared_ptr<WebKitSchemeTask>(new WebKitSchemeTask(requestOf(native, std::move(*url)), native));
}

// The added reference keeps the native request alive for an answer given after the engine's
// callback has returned; myNative releases it.
WebKitSchemeTask::WebKitSchemeTask(URLRequest request, WebKitURISchemeRequest* native)
    : URLSchemeTask(std::move(request)), myNative(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(native))) {}

WebKitSchemeTask::~WebKitSchemeTask() {
    if (state() != State::Started && state() != State::Responded) return;
    glib::GUniquePtr<GError> error(
        g_error_new_literal(WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED, "the load was dropped unanswered"));
    webkit_uri_scheme_request_finish_error(myNative.get(), error.get());
}

// didFinish_impl dereferences the stored response, so one must have arrived before the finish,
// even when the body is empty.
void WebKitSchemeTask::didReceiveResponse_impl(const URLResponse& response) { myResponse = response; }

void WebKitSchemeTask::didReceiveData_impl(core::ByteView data) {
    myData.insert(myData.end(), data.begin(), data.end());
}

void WebKitSchemeTask::didFinish_impl() {
    // The body goes to the engine without another copy: the bytes own the buffer.
    auto* body = new core::Data(std::move(myData));
    const gsize length = body->size();
    glib::GUniquePtr<GBytes> bytes(g_bytes_new_with_free_func(
        body->data(), length, [](gpointer owned) { delete static_cast<core::Data*>(owned); }, body));
    glib::GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));

    // The fields go straight into the engine's header set (none made when there are none).
    const URLResponse& answer = *myResponse;
    SoupMessageHeaders* headers = nullptr;
    const std::string* typeField = nullptr;
    for (const auto& [field, value] : answer.allHeaderFields()) {
        // Field names compare without regard to case, and the first Content-Type wins. It stays
        // out of the header set because the type is handed over separately below.
        if (strcasecmp(field.c_str(), "Content-Type") == 0) {
            if (!typeField) typeField = &value;
            continue;
        }
        if (!headers) headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
        soup_message_headers_append(headers, field.c_str(), value.c_str());
    }
    static const std::optional<std::string> unguessed;
    // Binding to the static empty optional avoids a copy, and the type lookup is skipped when the
    // response names a type itself.
    const std::optional<std::string>& guessed =
        answer.MIMEType() || typeField ? unguessed : typeForExtension(request().url().pathExtension());
    const std::string* known = answer.MIMEType() ? &*answer.MIMEType()
                               : typeField       ? typeField
                               : guessed         ? &*guessed
                                                 : nullptr;
    std::string withCharset;
    // "text/html" with the encoding "utf-8" becomes "text/html; charset=utf-8"; without a known
    // type the encoding is not sent. type may point into withCharset, which must therefore outlive
    // the finish calls.
    if (known && answer.textEncodingName()) withCharset = *known + "; charset=" + *answer.textEncodingName();
    const char* type = !withCharset.empty() ? withCharset.c_str() : known ? known->c_str() : nullptr;

    // A plain 200 without fields takes WebKit's short way; anything else needs a response object.
    if (answer.statusCode() == 200 && !headers) {
        webkit_uri_scheme_request_finish(myNative.get(), stream.get(), static_cast<gint64>(length), type);
        return;
    }
    glib::GObjectPtr<WebKitURISchemeResponse> response(
        webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(length)));
    if (headers) webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
    webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer.statusCode()), nullptr);
    if (type) webkit_uri_scheme_response_set_content_type(response.get(), type);
    webkit_uri_scheme_request_finish_with_response(myNative.get(), response.get());
}

void WebKitSchemeTask::didFailWithError_impl(const core::Error& error) {
    // GLib copies the domain string and the message, so temporaries are enough here. Data gathered
    // before the failure is not sent.
    glib::GUniquePtr<GError> native(g_error_new_literal(g_quark_from_string(error.domain().c_str()),
                                                        static_cast<gint>(error.code()),
                                                        localizedDescription(error).c_str()));
    webkit_uri_scheme_request_finish_error(myNative.get(), native.get());
}

}  // namespace qv::web::webkit
