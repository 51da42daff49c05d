/*
 * Holds an error as domain, code and dictionary; a plain reason is stored as a dictionary entry,
 * so errors from either constructor answer through the same lookup.
 */
#include "qv/core/Error.h"

#include "qv/core/Format.h"

namespace qv::core {

Error::Error(std::string domain, std::int64_t code, Dictionary userInfo)
    : myDomain(std::move(domain)), myCode(code), myUserInfo(std::move(userInfo)) {}

Error::Error(std::string domain, std::int64_t code, std::string reason)
    : myDomain(std::move(domain)), myCode(code),
      myUserInfo{{NSLocalizedFailureReasonErrorKey, Value(std::move(reason))}} {}

std::optional<std::string> Error::localizedFailureReason() const {
    const auto entry = myUserInfo.find(std::string_view(NSLocalizedFailureReasonErrorKey));
    if (entry == myUserInfo.end() || !entry->second.isString()) return std::nullopt;
    return *entry->second.string();
}

// A missing reason and an empty one look the same here.
std::string Error::text() const { return localizedFailureReason().value_or(std::string()); }

std::string Error::description() const {
    // Domain D, code 2 and reason gone give: Error Domain=D Code=2 "gone".
    std::string text = format("Error Domain=%@ Code=%lld", myDomain, myCode);
    if (const auto reason = localizedFailureReason()) text += format(" \"%@\"", *reason);
    return text;
}

}  // namespace qv::core
