#pragma once

// One load of a URL under a custom scheme, answered by native code: a response, the body in
// one or more pieces, then finish — or a failure at any point before finish. The base class
// keeps that order: a call out of order (data before the response, anything after the end) is
// dropped with a log line, so an engine never sees a broken answer. Main thread only.

#include <memory>
#include <string>

#include "qv/core/Bytes.h"
#include "qv/core/Error.h"
#include "qv/web/Export.h"
#include "qv/web/URLRequest.h"

namespace qv::web {

class ModernWebEngine;

// User-information key of an error's description, the text an engine shows for a failed load.
inline constexpr const char* NSLocalizedDescriptionKey = "NSLocalizedDescription";
// The description an engine gives an error: the NSLocalizedDescriptionKey string, else the
// failure reason, else the error's description().
QV_WEB_EXPORT std::string localizedDescription(const core::Error& error);

class QV_WEB_EXPORT URLSchemeTask {
public:
    enum class State { Started, Responded, Finished, Failed, Stopped };

    virtual ~URLSchemeTask();
    URLSchemeTask(const URLSchemeTask&) = delete;
    URLSchemeTask& operator=(const URLSchemeTask&) = delete;

    const URLRequest& request() const { return myRequest; }
    State state() const { return myState; }

    void didReceiveResponse(const URLResponse& response);
    void didReceiveData(core::ByteView data);
    void didFinish();
    void didFailWithError(const core::Error& error);

protected:
    explicit URLSchemeTask(URLRequest request) : myRequest(std::move(request)) {}

    // The engine stopped the load (page gone, navigation away): later answers are dropped.
    void markStopped() { myState = State::Stopped; }

    virtual void didReceiveResponse_impl(const URLResponse& response) = 0;
    virtual void didReceiveData_impl(core::ByteView data) = 0;
    virtual void didFinish_impl() = 0;
    virtual void didFailWithError_impl(const core::Error& error) = 0;

private:
    bool accepts(const char* call, bool needsResponse);  // logs what it drops
    void drop(const char* call) const;

    URLRequest myRequest;
    State myState = State::Started;
};

// Answers the loads of one custom scheme for a modern engine (set in its configuration).
class QV_WEB_EXPORT URLSchemeHandler {
public:
    virtual ~URLSchemeHandler() = default;
    virtual void webViewStartURLSchemeTask(ModernWebEngine& engine, std::shared_ptr<URLSchemeTask> task) = 0;
    // The engine no longer wants the answer; a handler that answers at once ignores this.
    virtual void webViewStopURLSchemeTask(ModernWebEngine& engine, std::shared_ptr<URLSchemeTask> task) {
        (void)engine, (void)task;
    }
};

}  // namespace qv::web
