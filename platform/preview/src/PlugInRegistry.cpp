#include "platform/preview/PlugInRegistry.h"

#include <map>
#include <mutex>

namespace qv::platform {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<UUID, std::size_t> instanceCounts;
};

Registry& registry() {
    static Registry shared;
    return shared;
}

}  // namespace

void CFPlugInAddInstanceForFactory(CFUUIDRef factoryID) {
    if (factoryID == nullptr) return;
    auto& shared = registry();
    std::lock_guard lock(shared.mutex);
    ++shared.instanceCounts[*factoryID];
}

void CFPlugInRemoveInstanceForFactory(CFUUIDRef factoryID) {
    if (factoryID == nullptr) return;
    auto& shared = registry();
    std::lock_guard lock(shared.mutex);
    auto entry = shared.instanceCounts.find(*factoryID);
    if (entry == shared.instanceCounts.end()) return;
    if (--entry->second == 0) shared.instanceCounts.erase(entry);
}

std::size_t CFPlugInInstanceCountForFactory(CFUUIDRef factoryID) {
    if (factoryID == nullptr) return 0;
    auto& shared = registry();
    std::lock_guard lock(shared.mutex);
    auto entry = shared.instanceCounts.find(*factoryID);
    return entry == shared.instanceCounts.end() ? 0 : entry->second;
}

}  // namespace qv::platform
