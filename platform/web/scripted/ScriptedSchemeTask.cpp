/*
 * Keeps what a handler or protocol answered so that a test can read it back. The base class drops
 * calls that are out of order before they get here, so the events list holds accepted ones only.
 */
#include "qv/web/scripted/ScriptedEngines.h"

namespace qv::web::scripted {

std::shared_ptr<ScriptedSchemeTask> ScriptedSchemeTask::make(URLRequest request) {
    return std::shared_ptr<ScriptedSchemeTask>(new ScriptedSchemeTask(std::move(request)));
}

void ScriptedSchemeTask::didReceiveResponse_impl(const URLResponse& response) {
    myResponse = response;
    myEvents.push_back("response");
}

void ScriptedSchemeTask::didReceiveData_impl(core::ByteView data) {
    // Pieces are joined: "ab" then "c" leaves "abc" and two "data" events.
    myData.insert(myData.end(), data.begin(), data.end());
    myEvents.push_back("data");
}

void ScriptedSchemeTask::didFinish_impl() { myEvents.push_back("finish"); }

void ScriptedSchemeTask::didFailWithError_impl(const core::Error& error) {
    myError = error;
    myEvents.push_back("fail");
}

std::vector<RecordedCall> ScriptedRecord::callsNamed(std::string_view name) const {
    std::vector<RecordedCall> named;
    for (const RecordedCall& call : myCalls) {
        if (call.name == name) named.push_back(call);
    }
    return named;
}

}  // namespace qv::web::scripted
