#include "qv/web/ServerTrust.h"

#include <gio/gio.h>

#include "TLSServerTrust.h"
#include "qv/glib/GPointer.h"

namespace qv::web {

namespace {

constexpr const char* TrustErrorDomain = "qv.web.trust";

class GLibTrustDatabase final : public TrustDatabase {
public:
    explicit GLibTrustDatabase(GTlsDatabase* database) : TrustDatabase(database) {}
};

struct Evaluation {
    std::shared_ptr<const ServerTrust> trust;
    std::function<void(TrustResult)> completion;
    TrustResult (*evaluate)(const ServerTrust&);
};

}  // namespace

TrustDatabase::~TrustDatabase() {
    if (myDatabase != nullptr) g_object_unref(myDatabase);
}

std::shared_ptr<TrustDatabase> TrustDatabase::systemDatabase() {
    // The backend's database stays for the process; each handle holds its own reference.
    GTlsDatabase* database = g_tls_backend_get_default_database(g_tls_backend_get_default());
    return std::make_shared<GLibTrustDatabase>(database);
}

core::Result<std::shared_ptr<TrustDatabase>> TrustDatabase::databaseWithAnchorFile(const std::string& path) {
    GError* raw = nullptr;
    GTlsDatabase* database = g_tls_file_database_new(path.c_str(), &raw);
    glib::GUniquePtr<GError> error(raw);
    if (database == nullptr)
        return core::failure(TrustErrorDomain, 1, error ? std::string(error->message) : "no anchors in " + path);
    return std::make_shared<GLibTrustDatabase>(database);
}

ServerTrust::~ServerTrust() = default;

core::Result<std::shared_ptr<ServerTrust>> ServerTrust::trustWithPEMChain(std::string_view pem, std::string host,
                                                                          std::shared_ptr<TrustDatabase> database) {
    GError* raw = nullptr;
    glib::GObjectPtr<GTlsCertificate> leaf(
        g_tls_certificate_new_from_pem(pem.data(), static_cast<gssize>(pem.size()), &raw));
    glib::GUniquePtr<GError> error(raw);
    if (!leaf) return core::failure(TrustErrorDomain, 2, error ? std::string(error->message) : "not a PEM chain");
    return makeTLSServerTrust(leaf.get(), std::move(host), std::move(database));
}

void ServerTrust::evaluateAsync(std::function<void(TrustResult)> completion) const {
    auto* evaluation = new Evaluation{weak_from_this().lock(), std::move(completion),
                                      [](const ServerTrust& trust) { return trust.evaluate_impl(); }};
    // GLib's worker threads: the result is delivered on one of them, never on the caller's.
    glib::GObjectPtr<GTask> task(g_task_new(nullptr, nullptr, nullptr, nullptr));
    g_task_set_task_data(task.get(), evaluation, [](gpointer data) { delete static_cast<Evaluation*>(data); });
    g_task_run_in_thread(task.get(), [](GTask* running, gpointer, gpointer data, GCancellable*) {
        auto* evaluation = static_cast<Evaluation*>(data);
        TrustResult result = evaluation->trust ? evaluation->evaluate(*evaluation->trust) : TrustResult::OtherError;
        if (evaluation->completion) evaluation->completion(result);
        g_task_return_boolean(running, TRUE);
    });
}

}  // namespace qv::web
