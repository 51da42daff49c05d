/*
 * Copies a certificate chain into a list, leaf first, and answers trust questions from it.
 * Evaluation hands the leaf, the host name and the database to GLib and maps the outcome to a
 * TrustResult, while common names are read by exporting a certificate as DER and parsing that with
 * GnuTLS.
 */
#include "TLSServerTrust.h"

#include <gnutls/x509.h>

#include <vector>

#include "qv/glib/GPointer.h"

namespace qv::web {

namespace {

class TLSServerTrust final : public ServerTrust {
public:
    TLSServerTrust(GTlsCertificate* leaf, std::string host, std::shared_ptr<TrustDatabase> database)
        : myHost(std::move(host)), myDatabase(std::move(database)) {
        for (GTlsCertificate* certificate = leaf; certificate != nullptr;
             certificate = g_tls_certificate_get_issuer(certificate)) {
            myChain.emplace_back(G_TLS_CERTIFICATE(g_object_ref(certificate)));
            // Checked after the append, so the list stops at 17 entries.
            if (myChain.size() > 16) break;  // a loop in the issuer links would never end
        }
    }

private:
    TrustResult evaluate_impl() const override {
        if (myChain.empty()) return TrustResult::Invalid;
        auto* database = myDatabase ? static_cast<GTlsDatabase*>(myDatabase->nativeDatabase()) : nullptr;
        if (database == nullptr) return TrustResult::OtherError;
        glib::GObjectPtr<GSocketConnectable> identity(g_network_address_new(myHost.c_str(), 0));
        glib::GUniquePtr<GError> error;
        GError* raw = nullptr;
        GTlsCertificateFlags flags =
            g_tls_database_verify_chain(database, myChain.front().get(), G_TLS_DATABASE_PURPOSE_AUTHENTICATE_SERVER,
                                        identity.get(), nullptr, G_TLS_DATABASE_VERIFY_NONE, nullptr, &raw);
        error.reset(raw);
        // Tested before the flags: a verification that could not be carried out says nothing about
        // the chain and must not be reported as a trust failure.
        if (error) return TrustResult::OtherError;
        if (flags == 0) return TrustResult::Unspecified;
        // The fatal flags are tested first, so a certificate both expired and revoked is fatal,
        // while one that is only expired is recoverable.
        if (flags & (G_TLS_CERTIFICATE_REVOKED | G_TLS_CERTIFICATE_INSECURE)) return TrustResult::FatalTrustFailure;
        return TrustResult::RecoverableTrustFailure;
    }

    std::size_t certificateCount_impl() const override { return myChain.size(); }

    std::optional<std::string> commonNameOfCertificateAtIndex_impl(std::size_t index) const override {
        if (index >= myChain.size()) return std::nullopt;
        GByteArray* der = nullptr;
        // g_object_get returns a reference of our own, released below once the name has been
        // copied out.
        g_object_get(myChain[index].get(), "certificate", &der, nullptr);
        if (der == nullptr) return std::nullopt;
        std::optional<std::string> name = commonNameOfDERCertificate(der->data, der->len);
        g_byte_array_unref(der);
        return name;
    }

    std::vector<glib::GObjectPtr<GTlsCertificate>> myChain;
    std::string myHost;
    std::shared_ptr<TrustDatabase> myDatabase;
};

}  // namespace

std::optional<std::string> commonNameOfDERCertificate(const std::uint8_t* der, std::size_t length) {
    gnutls_x509_crt_t certificate = nullptr;
    if (gnutls_x509_crt_init(&certificate) < 0) return std::nullopt;
    std::unique_ptr<std::remove_pointer_t<gnutls_x509_crt_t>, decltype(&gnutls_x509_crt_deinit)> owned(
        certificate, gnutls_x509_crt_deinit);
    gnutls_datum_t datum{const_cast<unsigned char*>(der), static_cast<unsigned int>(length)};
    if (gnutls_x509_crt_import(certificate, &datum, GNUTLS_X509_FMT_DER) < 0) return std::nullopt;
    std::size_t size = 0;
    // With no buffer, this call only asks for the size. A certificate that has a common name
    // answers "buffer too short"; any other code means there is no name to read.
    if (gnutls_x509_crt_get_dn_by_oid(certificate, GNUTLS_OID_X520_COMMON_NAME, 0, 0, nullptr, &size) !=
        GNUTLS_E_SHORT_MEMORY_BUFFER)
        return std::nullopt;
    std::string name(size, '\0');
    if (gnutls_x509_crt_get_dn_by_oid(certificate, GNUTLS_OID_X520_COMMON_NAME, 0, 0, name.data(), &size) < 0)
        return std::nullopt;
    // For "a.test" the first call asks for 7 bytes and the second reports 6, so the resize drops
    // the trailing NUL.
    name.resize(size);  // the size excludes the terminating NUL on success
    return name;
}

std::shared_ptr<ServerTrust> makeTLSServerTrust(GTlsCertificate* leaf, std::string host,
                                                std::shared_ptr<TrustDatabase> database) {
    // A null database means the system's.
    return std::make_shared<TLSServerTrust>(leaf, std::move(host),
                                            database ? std::move(database) : TrustDatabase::systemDatabase());
}

}  // namespace qv::web
