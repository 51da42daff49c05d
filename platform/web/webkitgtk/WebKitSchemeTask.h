#pragma once

// A scheme task over a WebKitGTK scheme request. The answer is gathered and handed over whole
// when the task finishes (bodies are served in one piece): status, header fields, the content
// type (the response's MIME type or Content-Type field; else guessed from the path's
// extension, as the engine would for a file) and the bytes.

#include <webkit/webkit.h>

#include <memory>
#include <optional>

#include "qv/glib/GPointer.h"
#include "qv/web/URLSchemeTask.h"

namespace qv::web::webkit {

class WebKitSchemeTask final : public URLSchemeTask {
public:
    // None when the request's URL does not parse.
    static std::shared_ptr<WebKitSchemeTask> make(WebKitURISchemeRequest* request);
    // A task dropped unanswered fails, so the page's load never hangs on it.
    ~WebKitSchemeTask() override;

private:
    WebKitSchemeTask(URLRequest request, WebKitURISchemeRequest* native);

    void didReceiveResponse_impl(const URLResponse& response) override;
    void didReceiveData_impl(core::ByteView data) override;
    void didFinish_impl() override;
    void didFailWithError_impl(const core::Error& error) override;

    glib::GObjectPtr<WebKitURISchemeRequest> myNative;
    std::optional<URLResponse> myResponse;
    core::Data myData;
};

}  // namespace qv::web::webkit
