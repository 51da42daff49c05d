/*
 * Builds the two halves of a certificate check, a database of anchors and a trust made from a PEM
 * chain, and runs the check off the main thread. Failures to load either half come back as errors
 * in one domain, code 1 for the database and 2 for the chain.
 */
#include "qv/web/ServerTrust.h"

#include <gio/gio.h>

#include "BackgroundQueue.h"
#include "TLSServerTrust.h"
#include "qv/glib/GPointer.h"

namespace qv::web {

namespace {

constexpr const char* TrustErrorDomain = "qv.web.trust";

// The handle's reference to its database, released with the handle.
class GLibTrustDatabase final : public TrustDatabase {
public:
    // The base is initialised before the member, so it reads the raw pointer while the parameter
    // still holds it; the move comes after.
    explicit GLibTrustDatabase(glib::GObjectPtr<GTlsDatabase> database)
        : TrustDatabase(database.get()), myReference(std::move(database)) {}

private:
    glib::GObjectPtr<GTlsDatabase> myReference;
};

}  // namespace

TrustDatabase::~TrustDatabase() = default;

std::shared_ptr<TrustDatabase> TrustDatabase::systemDatabase() {
    // The backend's database stays for the process; each handle holds its own reference.
    glib::GObjectPtr<GTlsDatabase> database(g_tls_backend_get_default_database(g_tls_backend_get_default()));
    return std::make_shared<GLibTrustDatabase>(std::move(database));
}

core::Result<std::shared_ptr<TrustDatabase>> TrustDatabase::databaseWithAnchorFile(const std::string& path) {
    GError* raw = nullptr;
    glib::GObjectPtr<GTlsDatabase> database(g_tls_file_database_new(path.c_str(), &raw));
    // Takes over the GError, if there is one, so that it is freed on each way out.
    glib::GUniquePtr<GError> error(raw);
    if (!database)
        return core::failure(TrustErrorDomain, 1, error ? std::string(error->message) : "no anchors in " + path);
    return std::make_shared<GLibTrustDatabase>(std::move(database));
}

ServerTrust::~ServerTrust() = default;

core::Result<std::shared_ptr<ServerTrust>> ServerTrust::trustWithPEMChain(std::string_view pem, std::string host,
                                                                          std::shared_ptr<TrustDatabase> database) {
    GError* raw = nullptr;
    // The length is passed along because a string_view need not end in a null byte.
    glib::GObjectPtr<GTlsCertificate> leaf(
        g_tls_certificate_new_from_pem(pem.data(), static_cast<gssize>(pem.size()), &raw));
    glib::GUniquePtr<GError> error(raw);
    if (!leaf) return core::failure(TrustErrorDomain, 2, error ? std::string(error->message) : "not a PEM chain");
    return makeTLSServerTrust(leaf.get(), std::move(host), std::move(database));
}

void ServerTrust::evaluateAsync(std::function<void(TrustResult)> completion) const {
    // The lambda owns the trust until the check is done, so callers may drop theirs at once. A
    // trust that no shared_ptr owns locks to null and reports OtherError. The completion runs on
    // the worker thread, not on the caller's.
    runInBackground([trust = weak_from_this().lock(), completion = std::move(completion)] {
        const TrustResult result = trust ? trust->evaluate_impl() : TrustResult::OtherError;
        if (completion) completion(result);
    });
}

}  // namespace qv::web
