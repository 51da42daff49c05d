/*
 * Counts live instances per factory in one process-wide map guarded by a mutex; adding, removing
 * and counting all take the lock, and a null factory changes nothing and counts as 0.
 */
#include "qv/previewservice/PlugInRegistry.h"

#include <map>
#include <mutex>

namespace qv::previewservice {
namespace {

struct Registry {
    std::mutex mutex;
    // Keyed by the bytes, so different UUID objects with equal bytes share a count; a factory
    // without an entry has no instances.
    std::map<core::UUID::Bytes, std::size_t> instanceCounts;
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
    ++shared.instanceCounts[factoryID->bytes()];
}

void CFPlugInRemoveInstanceForFactory(CFUUIDRef factoryID) {
    if (factoryID == nullptr) return;
    auto& shared = registry();
    std::lock_guard lock(shared.mutex);
    auto entry = shared.instanceCounts.find(factoryID->bytes());
    if (entry == shared.instanceCounts.end()) return;
    // Erasing at 0 keeps stored counts at 1 or more, so this decrement cannot wrap.
    if (--entry->second == 0) shared.instanceCounts.erase(entry);
}

std::size_t CFPlugInInstanceCountForFactory(CFUUIDRef factoryID) {
    if (factoryID == nullptr) return 0;
    auto& shared = registry();
    std::lock_guard lock(shared.mutex);
    auto entry = shared.instanceCounts.find(factoryID->bytes());
    return entry == shared.instanceCounts.end() ? 0 : entry->second;
}

}  // namespace qv::previewservice
