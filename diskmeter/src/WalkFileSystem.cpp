#include "WalkFileSystem.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>

#include "qv/fs/LinuxFileSystem.h"
#include "qv/fs/PrefetchingFileSystem.h"

namespace qv::diskmeter {

unsigned walkThreads() {
    if (const char* asked = std::getenv("QV_DISKMETER_THREADS")) {
        std::string_view text(asked);
        unsigned count = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
        if (error == std::errc() && end == text.data() + text.size() && count > 0) {
            return count;
        }
    }
    // Twice the cores, so that a worker waiting for the disk (or put aside
    // by the scheduler) leaves another one running; no more than eight, where
    // the walk's own thread is the limit and more workers only add CPU time.
    const unsigned cores = fs::availableCores();
    return cores <= 1 ? 1 : std::min(2 * cores, 8u);
}

std::unique_ptr<fs::FileSystem> makeWalkFileSystem(unsigned threads, std::function<bool()> cancelled) {
    if (threads <= 1) {
        return std::make_unique<fs::LinuxFileSystem>();
    }
    auto prefetching = std::make_unique<fs::PrefetchingFileSystem>(threads);
    prefetching->setInterruption(std::move(cancelled));
    return prefetching;
}

}  // namespace qv::diskmeter
