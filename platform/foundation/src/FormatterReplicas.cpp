#include "qv/foundation/FormatterReplicas.h"

#include <algorithm>
#include <thread>

namespace qv::foundation {

std::size_t threadReplicaHint() {
    // Out of line so that the numbering is one per process, whichever library asks.
    static std::atomic<std::size_t> next{0};
    thread_local const std::size_t mine = next.fetch_add(1, std::memory_order_relaxed);
    return mine;
}

std::size_t defaultReplicaCount() {
    static const std::size_t count = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 8, 64);
    return count;
}

}  // namespace qv::foundation
