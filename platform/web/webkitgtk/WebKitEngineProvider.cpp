#include "DefaultEngineProvider.h"

namespace qv::web {

namespace {

// Until the WebKitGTK engines are in: a provider that has neither kind.
class WebKitEngineProvider final : public EngineProvider {
    bool hasModernEngine_impl() const override { return false; }
    std::optional<ModernConfiguration> makeModernConfiguration_impl() const override { return std::nullopt; }
    std::shared_ptr<ModernWebEngine> makeModernEngine_impl(ModernConfiguration) override { return nullptr; }
    std::shared_ptr<LegacyWebEngine> makeLegacyEngine_impl() override { return nullptr; }
    core::Result<void> allowTLSCertificateForHost_impl(std::string_view, const std::string&) override {
        return core::failure("qv.web", 1, "no engine");
    }
};

}  // namespace

std::shared_ptr<EngineProvider> makeDefaultEngineProvider() { return std::make_shared<WebKitEngineProvider>(); }

}  // namespace qv::web
