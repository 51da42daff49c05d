/*
 * Keeps the process-wide list of protocol classes and picks the one to serve a request.
 * Registration, removal and lookup share one mutex. Lookup walks the list backwards, so the newest
 * class that accepts a request wins over older ones.
 */
#include "qv/web/URLProtocol.h"

#include <algorithm>
#include <mutex>

namespace qv::web {

namespace {

// The process's protocol classes, most recently registered last; engines may ask from any thread.
struct Registry {
    std::mutex lock;
    std::vector<std::shared_ptr<const URLProtocolClass>> classes;
};

Registry& registry() {
    static Registry* shared = new Registry;  // outlives every engine, also at exit
    return *shared;
}

}  // namespace

URLProtocol::~URLProtocol() = default;

void URLProtocol::registerClass(std::shared_ptr<const URLProtocolClass> protocolClass) {
    if (!protocolClass) return;
    Registry& shared = registry();
    std::lock_guard hold(shared.lock);
    // Registering a class again is ignored and does not move it to the newest position.
    if (std::find(shared.classes.begin(), shared.classes.end(), protocolClass) != shared.classes.end()) return;
    shared.classes.push_back(std::move(protocolClass));
}

void URLProtocol::unregisterClass(const std::shared_ptr<const URLProtocolClass>& protocolClass) {
    Registry& shared = registry();
    std::lock_guard hold(shared.lock);
    std::erase(shared.classes, protocolClass);
}

std::shared_ptr<const URLProtocolClass> URLProtocol::classForRequest(const URLRequest& request) {
    std::vector<std::shared_ptr<const URLProtocolClass>> classes;
    {
        Registry& shared = registry();
        std::lock_guard hold(shared.lock);
        // The copied pointers keep each class alive while it is asked, even if it is unregistered
        // meanwhile.
        classes = shared.classes;
    }
    // Asked outside the lock: a class may look at the registry itself.
    for (auto candidate = classes.rbegin(); candidate != classes.rend(); ++candidate) {
        if ((*candidate)->canInitWithRequest(request)) return *candidate;
    }
    return nullptr;
}

std::vector<std::string> URLProtocol::registeredSchemes() {
    Registry& shared = registry();
    std::lock_guard hold(shared.lock);
    std::vector<std::string> schemes;
    for (const auto& protocolClass : shared.classes) {
        for (std::string& scheme : protocolClass->handledSchemes()) {
            // Keeps the first occurrence in registration order: classes handling {a, b} and {b, c}
            // give a, b, c. The comparison is exact, so schemes differing in case are both listed.
            if (std::find(schemes.begin(), schemes.end(), scheme) == schemes.end())
                schemes.push_back(std::move(scheme));
        }
    }
    return schemes;
}

}  // namespace qv::web
