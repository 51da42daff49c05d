#pragma once

// Certificates made by the tests themselves (GnuTLS, ECDSA P-256, SHA-256): a CA, and server
// certificates it signs for given names and addresses, valid over a chosen span of time.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace qv::web::testing {

struct TestCertificate {
    std::string certificatePEM;
    std::string privateKeyPEM;  // PKCS #8
};

struct LeafRequest {
    std::optional<std::string> commonName = "QV Test Server";
    std::vector<std::string> dnsNames = {"localhost"};
    std::vector<std::string> ipv4Addresses = {"127.0.0.1"};
    std::chrono::seconds validFrom = -std::chrono::hours(1);  // relative to now
    std::chrono::seconds validFor = std::chrono::hours(24);
};

TestCertificate makeCertificateAuthority(const std::string& commonName);
TestCertificate makeServerCertificate(const TestCertificate& authority, const LeafRequest& request = {});

}  // namespace qv::web::testing
