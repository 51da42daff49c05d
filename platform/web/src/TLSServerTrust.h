#pragma once

// A server trust over a GLib TLS certificate chain (leaf first, linked through its issuers),
// verified by a GTlsDatabase for the page's host; common names read with GnuTLS.

#include <gio/gio.h>

#include <memory>
#include <string>

#include "qv/web/ServerTrust.h"

namespace qv::web {

// Takes its own reference to leaf; null leaf gives a trust with no certificate.
std::shared_ptr<ServerTrust> makeTLSServerTrust(GTlsCertificate* leaf, std::string host,
                                                std::shared_ptr<TrustDatabase> database);

// The subject common name of a DER certificate, none when it has none or does not parse.
std::optional<std::string> commonNameOfDERCertificate(const std::uint8_t* der, std::size_t length);

}  // namespace qv::web
