#include "qv/core/UniqueFd.h"

#include <unistd.h>

#include <cerrno>

namespace qv::core {

void UniqueFd::reset(int descriptor) noexcept {
    const int previous = std::exchange(myDescriptor, descriptor);
    if (previous < 0 || previous == descriptor) return;
    const int saved = errno;
    // Linux releases the descriptor even when close() reports EINTR, so it is never retried.
    ::close(previous);
    errno = saved;
}

}  // namespace qv::core
