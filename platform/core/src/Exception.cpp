/*
 * Carries a name, a reason and optional user info; the what() pointer refers to the stored reason,
 * so it must not outlive the exception.
 */
#include "qv/core/Exception.h"

namespace qv::core {

Exception::Exception(std::string name, std::string reason, std::optional<Dictionary> userInfo)
    : myName(std::move(name)), myReason(std::move(reason)), myUserInfo(std::move(userInfo)) {}

Exception::~Exception() = default;

const char* Exception::what() const noexcept { return myReason.c_str(); }

}  // namespace qv::core
