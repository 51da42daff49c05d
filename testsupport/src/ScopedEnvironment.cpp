/*
 * Remembers whether the variable was set as well as its value, so a variable that was absent is
 * removed again.
 */
#include "testsupport/ScopedEnvironment.h"

#include <cstdlib>

namespace qv::testsupport {

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : myName(name) {
    // Copied at once, since setenv may invalidate the pointer.
    if (const char* old = std::getenv(name)) myOldValue = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
}

ScopedEnvironment::~ScopedEnvironment() {
    myOldValue ? ::setenv(myName.c_str(), myOldValue->c_str(), 1) : ::unsetenv(myName.c_str());
}

}  // namespace qv::testsupport
