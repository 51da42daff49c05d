#include "qv/web/LegacyWebEngine.h"

#include "qv/foundation/MainQueue.h"
#include "qv/web/URLProtocol.h"

namespace qv::web {

namespace {

// The platform's answer to a load no protocol class claims.
constexpr const char* URLErrorDomain = "NSURLErrorDomain";
constexpr std::int64_t URLErrorUnsupportedURL = -1002;

core::Error unsupportedURLError(const URLRequest& request) {
    return core::Error(URLErrorDomain, URLErrorUnsupportedURL,
                       core::Dictionary{{NSLocalizedDescriptionKey, core::Value("unsupported URL")},
                                        {"NSErrorFailingURLStringKey", core::Value(request.url().absoluteString())}});
}

}  // namespace

// One protocol-served load: the client the protocol answers, which hands each answer to the
// engine's task in the scheme-task form. Answers from another thread move to the main thread.
struct LegacyWebEngine::ProtocolLoad final : URLProtocolClient, std::enable_shared_from_this<ProtocolLoad> {
    LegacyWebEngine* engine = nullptr;  // cleared when the engine goes first
    std::shared_ptr<URLSchemeTask> task;
    std::shared_ptr<URLProtocol> protocol;  // dropped at the end, which breaks the cycle with it
    std::uint64_t identifier = 0;
    WebDataSource dataSource;
    bool starting = false;  // inside the protocol's startLoading

    template <class Work>
    void onMainThread(Work work) {
        // Already on the main thread, the work runs before this returns, so a protocol that
        // answers inside startLoading can finish its load there. Otherwise the posted closure
        // holds a reference to the load, which keeps the captured this valid until it runs.
        if (foundation::MainQueue::isMainThread()) {
            work();
            return;
        }
        foundation::MainQueue::async([self = shared_from_this(), work = std::move(work)] { work(); });
    }

    void end() {
        if (engine) engine->myProtocolLoads.erase(task.get());
        // The protocol may still be inside the call that ended it. Inside startLoading (how an
        // in-memory protocol answers) the engine holds it until that returns; any other call
        // ends on a later turn, which costs a main-loop wake-up.
        if (starting)
            protocol.reset();
        else if (protocol)
            foundation::MainQueue::async([doomed = std::move(protocol)] {});
    }

    void URLProtocolDidReceiveResponse(URLProtocol&, const URLResponse& response,
                                       URLCacheStoragePolicy policy) override {
        // The scheme-task form knows no storage policy; a header says the same to the engine.
        const bool addsNoStore =
            policy == URLCacheStoragePolicy::NotAllowed && !response.allHeaderFields().contains("Cache-Control");
        if (!addsNoStore && foundation::MainQueue::isMainThread()) {
            task->didReceiveResponse(response);
            return;
        }
        URLResponse answer = response;
        if (addsNoStore) answer.setValueForHTTPHeaderField("no-store", "Cache-Control");
        onMainThread([this, answer = std::move(answer)] { task->didReceiveResponse(answer); });
    }

    void URLProtocolDidLoadData(URLProtocol&, core::ByteView data) override {
        if (foundation::MainQueue::isMainThread()) {
            task->didReceiveData(data);
            return;
        }
        // The view's bytes belong to the caller and may be gone by the time the main thread gets
        // to them, so they are copied. On the main thread the view is passed on directly.
        onMainThread([this, copy = core::Data(data.begin(), data.end())] { task->didReceiveData(copy); });
    }

    void URLProtocolDidFinishLoading(URLProtocol&) override {
        onMainThread([this] {
            task->didFinish();
            end();
        });
    }

    void URLProtocolDidFailWithError(URLProtocol&, const core::Error& error) override {
        onMainThread([this, error] {
            task->didFailWithError(error);
            // Without an engine only the task hears of the failure, as there is no delegate left
            // to ask for.
            if (engine) {
                if (auto delegate = engine->resourceLoadDelegate())
                    delegate->webViewResourceDidFailLoadingWithError(*engine, identifier, error, dataSource);
            }
            end();
        });
    }
};

void LegacyWebEngine::setWindowScriptObjectValue(std::shared_ptr<ScriptObject> object, const std::string& key) {
    if (!object) {
        removeWindowScriptObjectValue(key);
        return;
    }
    if (key.empty()) return;
    // Looked up before the assignment, because operator[] inserts the key and would make every
    // object look like a replacement.
    const bool isNew = !myScriptObjects.contains(key);
    myScriptObjects[key] = std::move(object);
    setWindowScriptObjectValue_impl(key, isNew);
}

void LegacyWebEngine::removeWindowScriptObjectValue(const std::string& key) {
    const bool existed = myScriptObjects.erase(key) > 0;
    removeWindowScriptObjectValue_impl(key, existed);
}

std::shared_ptr<ScriptObject> LegacyWebEngine::windowScriptObjectValue(std::string_view key) const {
    auto found = myScriptObjects.find(key);
    return found == myScriptObjects.end() ? nullptr : found->second;
}

core::Value LegacyWebEngine::callWindowScriptObject(std::string_view key, std::string_view body) {
    // Held while it answers: the answer may replace the global.
    std::shared_ptr<ScriptObject> object = windowScriptObjectValue(key);
    return object ? object->postMessage(body) : core::Value();
}

WebDataSource LegacyWebEngine::currentDataSource() const { return WebDataSource{URL().value_or("about:blank")}; }

void LegacyWebEngine::startProtocolLoad(std::shared_ptr<URLSchemeTask> task) {
    if (!task) return;
    auto load = std::make_shared<ProtocolLoad>();
    load->engine = this;
    load->task = task;
    load->identifier = myNextResourceIdentifier++;
    load->dataSource = currentDataSource();

    // The task's own request unless the delegate gives another (a copy per resource otherwise).
    std::optional<URLRequest> sent;
    if (auto delegate = resourceLoadDelegate())
        sent = delegate->webViewResourceWillSendRequest(*this, load->identifier, task->request(), std::nullopt,
                                                        load->dataSource);
    const URLRequest& request = sent ? *sent : task->request();
    std::shared_ptr<const URLProtocolClass> protocolClass = URLProtocol::classForRequest(request);
    if (!protocolClass) {
        core::Error error = unsupportedURLError(request);
        task->didFailWithError(error);
        if (auto delegate = resourceLoadDelegate())
            delegate->webViewResourceDidFailLoadingWithError(*this, load->identifier, error, load->dataSource);
        return;
    }
    load->protocol = protocolClass->makeProtocol(protocolClass->canonicalRequestForRequest(request), load);
    if (!load->protocol) {
        task->didFailWithError(unsupportedURLError(request));
        return;
    }
    myProtocolLoads[task.get()] = load;
    std::shared_ptr<URLProtocol> protocol = load->protocol;  // alive through a synchronous answer
    load->starting = true;
    protocol->startLoading();
    load->starting = false;
}

void LegacyWebEngine::stopProtocolLoad(const std::shared_ptr<URLSchemeTask>& task) {
    auto found = myProtocolLoads.find(task.get());
    // A load that has already ended has left the map, so stopping it again does nothing.
    if (found == myProtocolLoads.end()) return;
    std::shared_ptr<ProtocolLoad> load = found->second;
    myProtocolLoads.erase(found);
    // Moving the protocol out breaks its cycle with the load, while the local pointer keeps it
    // alive through stopLoading.
    if (std::shared_ptr<URLProtocol> protocol = std::move(load->protocol)) protocol->stopLoading();
}

LegacyWebEngine::~LegacyWebEngine() {
    for (auto& [task, load] : myProtocolLoads) {
        // Cleared before stopLoading, so that a protocol which ends its load from there does not
        // make end() erase from the map being iterated.
        load->engine = nullptr;
        if (std::shared_ptr<URLProtocol> protocol = std::move(load->protocol)) protocol->stopLoading();
    }
}

}  // namespace qv::web
