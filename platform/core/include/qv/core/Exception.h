#pragma once

#include "qv/core/Export.h"

#include <exception>
#include <optional>
#include <string>

#include "qv/core/Value.h"

namespace qv::core {

// Base exception: a name (normally the class name), a reason text and
// optional user information. Built by library code, thrown by applications.
class QV_CORE_EXPORT Exception : public std::exception {
public:
    Exception(std::string name, std::string reason, std::optional<Dictionary> userInfo = std::nullopt);
    ~Exception() override;

    const std::string& name() const { return myName; }
    const std::string& reason() const { return myReason; }
    const std::optional<Dictionary>& userInfo() const { return myUserInfo; }

    const char* what() const noexcept override;  // the reason

private:
    std::string myName;
    std::string myReason;
    std::optional<Dictionary> myUserInfo;
};

}  // namespace qv::core
