#pragma once

// The certificate chain a page was served with and the host it was asked for, and its
// evaluation against a database of trusted anchors (the system's unless told otherwise). The
// evaluation runs on a background thread and answers there with one of the result codes below;
// Proceed and Unspecified mean the chain is trusted for the host. Thread-safe.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "qv/core/Error.h"
#include "qv/web/Export.h"

namespace qv::web {

enum class TrustResult : int {
    Invalid = 0,                  // nothing to evaluate (no certificate)
    Proceed = 1,                  // trusted by an explicit setting (the chain evaluation never gives it)
    Deny = 3,                     // refused by an explicit setting (likewise)
    Unspecified = 4,              // trusted: the chain verifies for the host against the anchors
    RecoverableTrustFailure = 5,  // unknown anchor, wrong host, expired or not yet valid
    FatalTrustFailure = 6,        // revoked or insecure algorithm
    OtherError = 7,               // the evaluation itself failed
};

constexpr bool isTrustedResult(TrustResult result) {
    return result == TrustResult::Proceed || result == TrustResult::Unspecified;
}

// Anchors to evaluate against: the system's CA database, or the certificates of a PEM file.
class QV_WEB_EXPORT TrustDatabase {
public:
    virtual ~TrustDatabase();
    static std::shared_ptr<TrustDatabase> systemDatabase();
    static core::Result<std::shared_ptr<TrustDatabase>> databaseWithAnchorFile(const std::string& path);

    void* nativeDatabase() const { return myDatabase; }  // a GTlsDatabase*, for backends

protected:
    explicit TrustDatabase(void* database) : myDatabase(database) {}

private:
    void* myDatabase;  // owned reference
};

// Always held by a std::shared_ptr (the factories make one): an evaluation keeps it alive.
class QV_WEB_EXPORT ServerTrust : public std::enable_shared_from_this<ServerTrust> {
public:
    virtual ~ServerTrust();

    // A trust for a PEM chain (leaf first) served for host, evaluated against database (the
    // system's when null).
    static core::Result<std::shared_ptr<ServerTrust>> trustWithPEMChain(std::string_view pem, std::string host,
                                                                        std::shared_ptr<TrustDatabase> database = {});

    // Evaluates on a background thread and calls completion there, once. A trust not held by a
    // shared_ptr answers OtherError (there, too).
    void evaluateAsync(std::function<void(TrustResult)> completion) const;

    std::size_t certificateCount() const { return certificateCount_impl(); }
    // The subject common name of the certificate at index (0 is the leaf); none when the index
    // is out of range or the certificate has none.
    std::optional<std::string> commonNameOfCertificateAtIndex(std::size_t index) const {
        return commonNameOfCertificateAtIndex_impl(index);
    }

protected:
    ServerTrust() = default;
    // Runs on the background thread.
    virtual TrustResult evaluate_impl() const = 0;
    virtual std::size_t certificateCount_impl() const = 0;
    virtual std::optional<std::string> commonNameOfCertificateAtIndex_impl(std::size_t index) const = 0;
};

}  // namespace qv::web
