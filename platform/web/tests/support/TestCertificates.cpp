/*
 * Builds X.509 certificates in memory with GnuTLS and hands them out as PEM text with their
 * private keys. Both public functions start from newKey and newCertificate, which set the fields
 * common to a CA and a leaf, then add their own extensions, sign, and export. Signing comes last
 * because the signature covers the fields set before it. The leaf function reads the CA back from
 * its PEM, so the caller keeps nothing but the two strings. A GnuTLS failure surfaces as
 * std::runtime_error through check, and the smart pointers free the handles on the way out.
 */
#include "TestCertificates.h"

#include <arpa/inet.h>
#include <gnutls/abstract.h>
#include <gnutls/gnutls.h>
#include <gnutls/x509.h>

#include <ctime>
#include <memory>
#include <stdexcept>

namespace qv::web::testing {

namespace {

// GnuTLS reports errors as negative codes; zero and positive results pass.
void check(int status, const char* what) {
    if (status < 0) throw std::runtime_error(std::string(what) + ": " + gnutls_strerror(status));
}

using Key = std::unique_ptr<std::remove_pointer_t<gnutls_x509_privkey_t>, decltype(&gnutls_x509_privkey_deinit)>;
using Certificate = std::unique_ptr<std::remove_pointer_t<gnutls_x509_crt_t>, decltype(&gnutls_x509_crt_deinit)>;

Key newKey() {
    gnutls_x509_privkey_t key = nullptr;
    check(gnutls_x509_privkey_init(&key), "key init");
    // Owned right after init, so a throw from the generate call below still frees the handle.
    Key owned(key, gnutls_x509_privkey_deinit);
    // The macro packs the curve into the bits argument, which picks this exact curve instead of
    // one chosen by key size.
    check(gnutls_x509_privkey_generate(key, GNUTLS_PK_ECDSA, GNUTLS_CURVE_TO_BITS(GNUTLS_ECC_CURVE_SECP256R1), 0),
          "key generate");
    return owned;
}

Certificate newCertificate(gnutls_x509_privkey_t key, const std::optional<std::string>& commonName, std::time_t from,
                           std::time_t until, unsigned serial) {
    gnutls_x509_crt_t certificate = nullptr;
    check(gnutls_x509_crt_init(&certificate), "certificate init");
    Certificate owned(certificate, gnutls_x509_crt_deinit);
    check(gnutls_x509_crt_set_version(certificate, 3), "version");
    // The serial goes in as two big-endian bytes: 101 becomes 00 65 and 300 becomes 01 2C. Values
    // must fit in 16 bits.
    const unsigned char serialBytes[] = {static_cast<unsigned char>(serial >> 8), static_cast<unsigned char>(serial)};
    check(gnutls_x509_crt_set_serial(certificate, serialBytes, sizeof serialBytes), "serial");
    check(gnutls_x509_crt_set_activation_time(certificate, from), "activation");
    check(gnutls_x509_crt_set_expiration_time(certificate, until), "expiration");
    check(gnutls_x509_crt_set_dn_by_oid(certificate, GNUTLS_OID_X520_ORGANIZATION_NAME, 0, "QV Tests", 8), "o");
    // Without a common name the subject holds the organization alone, which lets a test rely on
    // the alternative names.
    if (commonName)
        check(gnutls_x509_crt_set_dn_by_oid(certificate, GNUTLS_OID_X520_COMMON_NAME, 0, commonName->data(),
                                            commonName->size()),
              "cn");
    // Must precede the key id below, which is computed from the public key stored in the
    // certificate.
    check(gnutls_x509_crt_set_key(certificate, key), "key");
    unsigned char keyId[64];
    // In: the room in the buffer. Out: the bytes written, 20 for SHA-1, which is the length passed
    // on.
    size_t keyIdSize = sizeof keyId;
    check(gnutls_x509_crt_get_key_id(certificate, GNUTLS_KEYID_USE_SHA1, keyId, &keyIdSize), "key id");
    check(gnutls_x509_crt_set_subject_key_id(certificate, keyId, keyIdSize), "subject key id");
    return owned;
}

std::string exportCertificate(gnutls_x509_crt_t certificate) {
    gnutls_datum_t out{};
    check(gnutls_x509_crt_export2(certificate, GNUTLS_X509_FMT_PEM, &out), "export certificate");
    std::string pem(reinterpret_cast<const char*>(out.data), out.size);
    // GnuTLS allocated the buffer, so its own free function releases it once the text is copied.
    gnutls_free(out.data);
    return pem;
}

std::string exportKey(gnutls_x509_privkey_t key) {
    gnutls_datum_t out{};
    check(gnutls_x509_privkey_export2_pkcs8(key, GNUTLS_X509_FMT_PEM, nullptr, GNUTLS_PKCS_PLAIN, &out), "export key");
    std::string pem(reinterpret_cast<const char*>(out.data), out.size);
    gnutls_free(out.data);
    return pem;
}

template <class Import, class Deinit, class Handle>
void importPEM(Handle* handle, const std::string& pem, Import import, Deinit) {
    // The datum type wants a non-const pointer, though importing just reads the text. It borrows
    // the string's memory, so pem must live through the call.
    gnutls_datum_t datum{reinterpret_cast<unsigned char*>(const_cast<char*>(pem.data())),
                         static_cast<unsigned>(pem.size())};
    check(import(*handle, &datum, GNUTLS_X509_FMT_PEM), "import");
}

}  // namespace

TestCertificate makeCertificateAuthority(const std::string& commonName) {
    Key key = newKey();
    const std::time_t now = std::time(nullptr);
    // Valid from an hour ago, which tolerates small clock differences, until ten days from now.
    Certificate certificate = newCertificate(key.get(), commonName, now - 3600, now + 10 * 86400, 1);
    // Marks it as a CA; -1 leaves the path length unlimited. Without this mark a verifier would
    // not accept it as an issuer.
    check(gnutls_x509_crt_set_basic_constraints(certificate.get(), 1, -1), "ca constraints");
    check(gnutls_x509_crt_set_key_usage(certificate.get(), GNUTLS_KEY_KEY_CERT_SIGN | GNUTLS_KEY_CRL_SIGN), "usage");
    // Issuer and subject are the same certificate, which makes it a self-signed root.
    check(gnutls_x509_crt_sign2(certificate.get(), certificate.get(), key.get(), GNUTLS_DIG_SHA256, 0), "self-sign");
    return {exportCertificate(certificate.get()), exportKey(key.get())};
}

TestCertificate makeServerCertificate(const TestCertificate& authority, const LeafRequest& request) {
    gnutls_x509_crt_t caCertificate = nullptr;
    check(gnutls_x509_crt_init(&caCertificate), "ca init");
    Certificate caOwned(caCertificate, gnutls_x509_crt_deinit);
    importPEM(&caCertificate, authority.certificatePEM, gnutls_x509_crt_import, gnutls_x509_crt_deinit);
    gnutls_x509_privkey_t caKey = nullptr;
    check(gnutls_x509_privkey_init(&caKey), "ca key init");
    Key caKeyOwned(caKey, gnutls_x509_privkey_deinit);
    importPEM(&caKey, authority.privateKeyPEM, gnutls_x509_privkey_import, gnutls_x509_privkey_deinit);

    Key key = newKey();
    // The end is counted from the start, not from now: by default the span begins 1 hour ago and
    // lasts 24, so it ends 23 hours from now. A validFrom in the future gives a certificate that
    // is not valid yet.
    const std::time_t from = std::time(nullptr) + request.validFrom.count();
    // Shared by all calls in the process and raised before use, so the first leaf gets 101 and
    // leaves of one issuer differ in serial. The CA uses 1.
    static unsigned serial = 100;
    Certificate certificate =
        newCertificate(key.get(), request.commonName, from, from + request.validFor.count(), ++serial);
    check(gnutls_x509_crt_set_basic_constraints(certificate.get(), 0, -1), "leaf constraints");
    check(gnutls_x509_crt_set_key_usage(certificate.get(), GNUTLS_KEY_DIGITAL_SIGNATURE), "usage");
    check(gnutls_x509_crt_set_key_purpose_oid(certificate.get(), GNUTLS_KP_TLS_WWW_SERVER, 0), "purpose");
    for (const std::string& name : request.dnsNames)
        check(gnutls_x509_crt_set_subject_alt_name(certificate.get(), GNUTLS_SAN_DNSNAME, name.data(), name.size(),
                                                   GNUTLS_FSAN_APPEND),
              "dns name");
    for (const std::string& address : request.ipv4Addresses) {
        in_addr raw{};
        // inet_pton answers 1 for a parsed address and 0 for bad text. The extension needs the
        // four raw bytes in network order, not the dotted text.
        if (inet_pton(AF_INET, address.c_str(), &raw) != 1) throw std::runtime_error("bad address " + address);
        check(gnutls_x509_crt_set_subject_alt_name(certificate.get(), GNUTLS_SAN_IPADDRESS, &raw, sizeof raw,
                                                   GNUTLS_FSAN_APPEND),
              "ip address");
    }
    unsigned char caKeyId[64];
    size_t caKeyIdSize = sizeof caKeyId;
    // newCertificate gave the CA a subject key id. Copying it as the leaf's authority key id lets
    // a verifier match the leaf to its issuer.
    check(gnutls_x509_crt_get_subject_key_id(caCertificate, caKeyId, &caKeyIdSize, nullptr), "ca key id");
    check(gnutls_x509_crt_set_authority_key_id(certificate.get(), caKeyId, caKeyIdSize), "authority key id");
    check(gnutls_x509_crt_sign2(certificate.get(), caCertificate, caKey, GNUTLS_DIG_SHA256, 0), "sign");
    return {exportCertificate(certificate.get()), exportKey(key.get())};
}

}  // namespace qv::web::testing
