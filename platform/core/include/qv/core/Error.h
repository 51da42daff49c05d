#pragma once

// The one error type of the platform layer, and the result of every fallible call in it and
// between our own libraries: Result<T> holds either a T or the Error that stopped it.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <utility>

#include "qv/core/Export.h"
#include "qv/core/Value.h"

namespace qv::core {

// User-information key under which an error keeps its failure reason.
inline constexpr const char* NSLocalizedFailureReasonErrorKey = "NSLocalizedFailureReason";
// Domain of errors whose code is an errno value.
inline constexpr const char* POSIXErrorDomain = "NSPOSIXErrorDomain";

// An error: a domain (a reverse-DNS identifier), a code and user information.
// The record stores what it is given; the kit's constructors keep codes non-zero.
class QV_CORE_EXPORT Error {
public:
    Error(std::string domain, std::int64_t code, Dictionary userInfo = {});
    // An error whose user information holds only the failure reason.
    Error(std::string domain, std::int64_t code, std::string reason);

    const std::string& domain() const { return myDomain; }
    std::int64_t code() const { return myCode; }
    const Dictionary& userInfo() const { return myUserInfo; }

    // The string under NSLocalizedFailureReasonErrorKey, if there is one.
    std::optional<std::string> localizedFailureReason() const;
    // The failure reason, or "" when there is none.
    std::string text() const;

    // "Error Domain=<domain> Code=<code> \"<failure reason>\"" (the reason part
    // only when there is one).
    std::string description() const;

    friend bool operator==(const Error&, const Error&) = default;

private:
    std::string myDomain;
    std::int64_t myCode;
    Dictionary myUserInfo;
};

template <class T>
using Result = std::expected<T, Error>;

// `return failure(error);` from a function returning any Result.
inline std::unexpected<Error> failure(Error error) { return std::unexpected<Error>(std::move(error)); }
inline std::unexpected<Error> failure(std::string domain, std::int64_t code, std::string reason) {
    return std::unexpected<Error>(Error(std::move(domain), code, std::move(reason)));
}

}  // namespace qv::core
