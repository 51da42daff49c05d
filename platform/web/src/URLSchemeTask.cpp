/*
 * Guards the order of a handler's answers with one state, passing on only the calls that fit it. A
 * response moves Started to Responded, data and finish need Responded, and a failure is taken in
 * either state. Finished, Failed and Stopped take nothing more.
 */
#include "qv/web/URLSchemeTask.h"

#include "qv/foundation/ProcessLog.h"

namespace qv::web {

// A description entry that is not a string is passed over, and the failure reason is tried next.
std::string localizedDescription(const core::Error& error) {
    auto description = error.userInfo().find(NSLocalizedDescriptionKey);
    if (description != error.userInfo().end()) {
        if (const std::string* text = description->second.string()) return *text;
    }
    if (auto reason = error.localizedFailureReason()) return *reason;
    return error.description();
}

URLSchemeTask::~URLSchemeTask() = default;

bool URLSchemeTask::accepts(const char* call, bool needsResponse) {
    const bool open =
        needsResponse ? myState == State::Responded : (myState == State::Started || myState == State::Responded);
    if (!open) drop(call);
    return open;
}

void URLSchemeTask::drop(const char* call) const {
    // A stopped load drops its late answers quietly: the engine no longer wants them.
    if (myState == State::Stopped) return;
    core::Value url(myRequest.url().absoluteString());
    foundation::log("WebView: %s for %@ dropped: the load cannot take it now", call, &url);
}

void URLSchemeTask::didReceiveResponse(const URLResponse& response) {
    if (myState != State::Started) {
        drop("a response");
        return;
    }
    myState = State::Responded;
    didReceiveResponse_impl(response);
}

void URLSchemeTask::didReceiveData(core::ByteView data) {
    if (!accepts("data", true)) return;
    didReceiveData_impl(data);
}

void URLSchemeTask::didFinish() {
    if (!accepts("finish", true)) return;
    // The state changes before the engine is told, so a second ending made from inside
    // didFinish_impl is already dropped.
    myState = State::Finished;
    didFinish_impl();
}

void URLSchemeTask::didFailWithError(const core::Error& error) {
    if (!accepts("failure", false)) return;
    myState = State::Failed;
    didFailWithError_impl(error);
}

}  // namespace qv::web
