#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/Value.h"

namespace foundation {

// User-information key under which an error keeps its failure reason.
inline constexpr const char* NSLocalizedFailureReasonErrorKey = "NSLocalizedFailureReason";

// An error: a domain (a reverse-DNS identifier), a code and user information.
// The record stores what it is given; the kit's constructors keep codes non-zero.
class ErrorRecord {
public:
    ErrorRecord(std::string domain, std::int64_t code, Dictionary userInfo = {});

    const std::string& domain() const { return myDomain; }
    std::int64_t code() const { return myCode; }
    const Dictionary& userInfo() const { return myUserInfo; }

    // The string under NSLocalizedFailureReasonErrorKey, if there is one.
    std::optional<std::string> localizedFailureReason() const;

    // "Error Domain=<domain> Code=<code> \"<failure reason>\"" (the reason part
    // only when there is one).
    std::string description() const;

    friend bool operator==(const ErrorRecord&, const ErrorRecord&) = default;

private:
    std::string myDomain;
    std::int64_t myCode;
    Dictionary myUserInfo;
};

}  // namespace foundation
