#pragma once

// Where engines come from. The shared provider makes WebKitGTK engines unless a test (or a host
// without a display) installs another, such as the scripted one. It says whether the modern
// kind exists and hands out modern configurations; engines it makes evaluate server trust
// against its trust database (the system's by default). Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "qv/core/Error.h"
#include "qv/web/Export.h"
#include "qv/web/LegacyWebEngine.h"
#include "qv/web/ModernWebEngine.h"
#include "qv/web/ServerTrust.h"

namespace qv::web {

class QV_WEB_EXPORT EngineProvider {
public:
    virtual ~EngineProvider();

    // The provider in use; made (WebKitGTK) on first use unless one was set.
    static std::shared_ptr<EngineProvider> shared();
    // Replaces the provider for engines made from now on (null: back to WebKitGTK).
    static void setShared(std::shared_ptr<EngineProvider> provider);

    bool hasModernEngine() const { return hasModernEngine_impl(); }
    // A new configuration for a modern engine; none when there is no modern kind.
    std::optional<ModernConfiguration> makeModernConfiguration() const { return makeModernConfiguration_impl(); }
    // Null when the kind is missing or the engine could not be made.
    std::shared_ptr<ModernWebEngine> makeModernEngine(ModernConfiguration configuration) {
        return makeModernEngine_impl(std::move(configuration));
    }
    std::shared_ptr<LegacyWebEngine> makeLegacyEngine() { return makeLegacyEngine_impl(); }

    // The anchors the server trusts of its engines are evaluated against (null: the system's
    // database). A change reaches engines made before it, for trusts they hand out later.
    void setTrustDatabase(std::shared_ptr<TrustDatabase> database) { *myTrustDatabase = std::move(database); }
    std::shared_ptr<TrustDatabase> trustDatabase() const;

    // Lets the engine load pages of host served with this one certificate (PEM) although it
    // does not verify: the exception a user grants after inspecting a certificate. Trust
    // evaluation is not changed by it. Fails for a certificate that cannot be read.
    core::Result<void> allowTLSCertificateForHost(std::string_view certificatePEM, const std::string& host) {
        return allowTLSCertificateForHost_impl(certificatePEM, host);
    }

protected:
    EngineProvider() = default;

    // What an engine keeps to read trustDatabase() when it makes a trust.
    std::function<std::shared_ptr<TrustDatabase>()> trustDatabaseSource() const;

    virtual bool hasModernEngine_impl() const = 0;
    virtual std::optional<ModernConfiguration> makeModernConfiguration_impl() const = 0;
    virtual std::shared_ptr<ModernWebEngine> makeModernEngine_impl(ModernConfiguration configuration) = 0;
    virtual std::shared_ptr<LegacyWebEngine> makeLegacyEngine_impl() = 0;
    virtual core::Result<void> allowTLSCertificateForHost_impl(std::string_view certificatePEM,
                                                               const std::string& host) = 0;

private:
    std::shared_ptr<std::shared_ptr<TrustDatabase>> myTrustDatabase =
        std::make_shared<std::shared_ptr<TrustDatabase>>();
};

}  // namespace qv::web
