/*
 * Creates the WebKitGTK engines behind the EngineProvider interface and registers certificate
 * exceptions for hosts. The factory methods first go through ensureGtk and answer empty when GTK
 * cannot start, so callers must check what they get. The trust database source is passed into the
 * engines, which call it when they need server trust.
 */
#include "DefaultEngineProvider.h"
#include "WebKitContext.h"
#include "WebKitLegacyEngine.h"
#include "WebKitModernEngine.h"

namespace qv::web {

namespace {

// Both kinds run on WebKitGTK 6.0, which takes custom scheme handlers; neither exists
// without a display.
class WebKitEngineProvider final : public EngineProvider {
    bool hasModernEngine_impl() const override { return webkit::ensureGtk(); }

    std::optional<ModernConfiguration> makeModernConfiguration_impl() const override {
        if (!webkit::ensureGtk()) return std::nullopt;
        return ModernConfiguration(true);
    }

    std::shared_ptr<ModernWebEngine> makeModernEngine_impl(ModernConfiguration configuration) override {
        if (!webkit::ensureGtk()) return nullptr;
        return std::make_shared<webkit::WebKitModernEngine>(std::move(configuration), trustDatabaseSource());
    }

    std::shared_ptr<LegacyWebEngine> makeLegacyEngine_impl() override {
        if (!webkit::ensureGtk()) return nullptr;
        return std::make_shared<webkit::WebKitLegacyEngine>(trustDatabaseSource());
    }

    core::Result<void> allowTLSCertificateForHost_impl(std::string_view certificatePEM,
                                                       const std::string& host) override {
        GError* raw = nullptr;
        // The length is passed explicitly because a string_view need not end in a null byte.
        glib::GObjectPtr<GTlsCertificate> certificate(
            g_tls_certificate_new_from_pem(certificatePEM.data(), static_cast<gssize>(certificatePEM.size()), &raw));
        // Takes over the error, if there is one, so it is freed on both the failing and the
        // successful path.
        glib::GUniquePtr<GError> error(raw);
        if (!certificate)
            return core::failure("qv.web.trust", 2, error ? std::string(error->message) : "not a PEM certificate");
        // The exception goes to the default network session and holds for this certificate and
        // host together; another certificate from the same host is still judged as usual.
        webkit_network_session_allow_tls_certificate_for_host(webkit_network_session_get_default(), certificate.get(),
                                                              host.c_str());
        return {};
    }
};

}  // namespace

std::shared_ptr<EngineProvider> makeDefaultEngineProvider() { return std::make_shared<WebKitEngineProvider>(); }

}  // namespace qv::web
