/*
 * Points descriptor 2 at a file in a temporary directory and keeps a duplicate of the old one. The
 * first text() puts the old one back, and holding the duplicate marks the capture as still
 * running.
 */
#include "StandardErrorCapture.h"

#include "testsupport/Files.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace qv::kit::test {

StandardErrorCapture::StandardErrorCapture() {
    // Text buffered earlier must go to the old target, not into the capture.
    std::fflush(stderr);
    mySavedDescriptor.reset(::dup(STDERR_FILENO));
    const qv::core::UniqueFd file(
        ::open((myDirectory / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    ::dup2(file.get(), STDERR_FILENO);
}

// Restores standard error even when a test never asked for the text.
StandardErrorCapture::~StandardErrorCapture() { text(); }

std::string StandardErrorCapture::text() {
    if (mySavedDescriptor) {
        std::fflush(stderr);
        ::dup2(mySavedDescriptor.get(), STDERR_FILENO);
        mySavedDescriptor.reset();
    }
    return qv::testsupport::readFile(myDirectory / "stderr");
}

}  // namespace qv::kit::test
