#include "StandardErrorCapture.h"

#include "testsupport/Files.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace qv::kit::test {

StandardErrorCapture::StandardErrorCapture() {
    std::fflush(stderr);
    mySavedDescriptor = ::dup(STDERR_FILENO);
    const int file = ::open((myDirectory / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ::dup2(file, STDERR_FILENO);
    ::close(file);
}

StandardErrorCapture::~StandardErrorCapture() { text(); }

std::string StandardErrorCapture::text() {
    if (mySavedDescriptor >= 0) {
        std::fflush(stderr);
        ::dup2(mySavedDescriptor, STDERR_FILENO);
        ::close(mySavedDescriptor);
        mySavedDescriptor = -1;
    }
    return qv::testsupport::readFile(myDirectory / "stderr");
}

}  // namespace qv::kit::test
