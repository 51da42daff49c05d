#pragma once

// Sets (or, with a null value, unsets) an environment variable for the life
// of the object, then puts back what was there.

#include <optional>
#include <string>

namespace qv::testsupport {

class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string myName;
    std::optional<std::string> myOldValue;
};

}  // namespace qv::testsupport
