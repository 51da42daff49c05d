/*
 * Keeps one process-wide provider in a lazily filled slot, and resolves which trust database a
 * provider uses: its own if one is set, otherwise the system's.
 */
#include "qv/web/EngineProvider.h"

#include "DefaultEngineProvider.h"

namespace qv::web {

namespace {

std::shared_ptr<EngineProvider>& sharedSlot() {
    static std::shared_ptr<EngineProvider> provider;
    return provider;
}

}  // namespace

EngineProvider::~EngineProvider() = default;

std::shared_ptr<EngineProvider> EngineProvider::shared() {
    std::shared_ptr<EngineProvider>& slot = sharedSlot();
    if (!slot) slot = makeDefaultEngineProvider();
    return slot;
}

// Setting null empties the slot, so the next shared() builds a fresh default.
void EngineProvider::setShared(std::shared_ptr<EngineProvider> provider) { sharedSlot() = std::move(provider); }

std::shared_ptr<TrustDatabase> EngineProvider::trustDatabase() const {
    return *myTrustDatabase ? *myTrustDatabase : TrustDatabase::systemDatabase();
}

std::function<std::shared_ptr<TrustDatabase>()> EngineProvider::trustDatabaseSource() const {
    // Captures the slot, not its present database, so each call sees the current choice.
    return [slot = myTrustDatabase] { return *slot ? *slot : TrustDatabase::systemDatabase(); };
}

}  // namespace qv::web
