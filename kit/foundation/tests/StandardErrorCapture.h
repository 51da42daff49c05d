#pragma once

// Everything the process log writes to standard error between construction and text():
// descriptor 2 itself is redirected, so writes that bypass stdio are caught too.

#include <string>

#include "qv/core/UniqueFd.h"
#include "testsupport/TempDirectory.h"

namespace qv::kit::test {

class StandardErrorCapture {
public:
    StandardErrorCapture();
    ~StandardErrorCapture();
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    // Ends the capture (the first time) and returns what was written.
    std::string text();

private:
    qv::testsupport::TempDirectory myDirectory;
    qv::core::UniqueFd mySavedDescriptor;
};

}  // namespace qv::kit::test
