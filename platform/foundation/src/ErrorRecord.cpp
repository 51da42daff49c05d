/*
 * Holds an error's domain, code and user info, and builds a description from them. The failure
 * reason is looked up in the user info on each call and counts as absent when its entry is not a
 * string; description() then leaves out the quoted part.
 */
#include "foundation/ErrorRecord.h"

#include "foundation/Format.h"

namespace foundation {

ErrorRecord::ErrorRecord(std::string domain, std::int64_t code, Dictionary userInfo)
    : myDomain(std::move(domain)), myCode(code), myUserInfo(std::move(userInfo)) {}

std::optional<std::string> ErrorRecord::localizedFailureReason() const {
    const auto entry = myUserInfo.find(std::string_view(NSLocalizedFailureReasonErrorKey));
    if (entry == myUserInfo.end() || !entry->second.isString()) return std::nullopt;
    return *entry->second.string();
}

std::string ErrorRecord::description() const {
    std::string text = format("Error Domain=%@ Code=%lld", myDomain, myCode);
    if (const auto reason = localizedFailureReason()) text += format(" \"%@\"", *reason);
    return text;
}

}  // namespace foundation
