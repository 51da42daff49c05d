/*
 * A server trust that gives a preset result and notes how often, and on which thread, it was
 * evaluated. One lock covers both notes, so the count and thread id are updated together.
 */
#include <mutex>

#include "qv/web/scripted/ScriptedEngines.h"

namespace qv::web::scripted {

// Evaluations run on a background thread while the test reads the counts.
struct ScriptedServerTrust::Evaluations {
    mutable std::mutex lock;
    int count = 0;
    std::optional<std::thread::id> lastThread;
};

ScriptedServerTrust::ScriptedServerTrust(TrustResult result, std::vector<std::optional<std::string>> commonNames)
    : myResult(result), myCommonNames(std::move(commonNames)), myEvaluations(std::make_shared<Evaluations>()) {}

TrustResult ScriptedServerTrust::evaluate_impl() const {
    std::lock_guard hold(myEvaluations->lock);
    ++myEvaluations->count;
    myEvaluations->lastThread = std::this_thread::get_id();
    return myResult;
}

std::optional<std::string> ScriptedServerTrust::commonNameOfCertificateAtIndex_impl(std::size_t index) const {
    // Two cases give none: an index past the end, and a certificate listed without a name.
    return index < myCommonNames.size() ? myCommonNames[index] : std::nullopt;
}

int ScriptedServerTrust::evaluationCount() const {
    std::lock_guard hold(myEvaluations->lock);
    return myEvaluations->count;
}

std::optional<std::thread::id> ScriptedServerTrust::lastEvaluationThread() const {
    std::lock_guard hold(myEvaluations->lock);
    // None until the first evaluation; later ones overwrite it.
    return myEvaluations->lastThread;
}

}  // namespace qv::web::scripted
