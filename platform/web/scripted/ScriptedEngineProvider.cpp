/*
 * Hands out scripted engines where an application would get real ones, and remembers each engine
 * weakly so that a test can reach those made on its behalf. Clearing one flag withholds both the
 * modern configuration and the modern engine; legacy engines are made regardless. Allowed
 * certificates are only noted down.
 */
#include "qv/web/scripted/ScriptedEngines.h"

namespace qv::web::scripted {

namespace {

// Expired references are skipped but stay in made: with A, B and C made and B gone, the result is
// A, C. The result holds strong references, so keeping it keeps those engines alive.
template <class Engine>
std::vector<std::shared_ptr<Engine>> alive(const std::vector<std::weak_ptr<Engine>>& made) {
    std::vector<std::shared_ptr<Engine>> engines;
    for (const auto& weak : made) {
        if (auto engine = weak.lock()) engines.push_back(std::move(engine));
    }
    return engines;
}

}  // namespace

std::shared_ptr<ScriptedEngineProvider> ScriptedEngineProvider::install() {
    auto provider = std::make_shared<ScriptedEngineProvider>();
    EngineProvider::setShared(provider);
    return provider;
}

std::vector<std::shared_ptr<ScriptedModernEngine>> ScriptedEngineProvider::modernEngines() const {
    return alive(myModernEngines);
}

std::vector<std::shared_ptr<ScriptedLegacyEngine>> ScriptedEngineProvider::legacyEngines() const {
    return alive(myLegacyEngines);
}

std::optional<ModernConfiguration> ScriptedEngineProvider::makeModernConfiguration_impl() const {
    if (!myHasModernEngine) return std::nullopt;
    return ModernConfiguration(myAcceptsURLSchemeHandlers);
}

std::shared_ptr<ModernWebEngine> ScriptedEngineProvider::makeModernEngine_impl(ModernConfiguration configuration) {
    if (!myHasModernEngine) return nullptr;
    auto engine = std::make_shared<ScriptedModernEngine>(std::move(configuration));
    myModernEngines.push_back(engine);
    return engine;
}

std::shared_ptr<LegacyWebEngine> ScriptedEngineProvider::makeLegacyEngine_impl() {
    auto engine = std::make_shared<ScriptedLegacyEngine>();
    myLegacyEngines.push_back(engine);
    return engine;
}

core::Result<void> ScriptedEngineProvider::allowTLSCertificateForHost_impl(std::string_view certificatePEM,
                                                                           const std::string& host) {
    // A second certificate for the same host adds another pair and replaces nothing.
    myAllowed.emplace_back(host, std::string(certificatePEM));
    return {};
}

}  // namespace qv::web::scripted
