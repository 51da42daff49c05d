/*
 * Lets a test wait for asynchronous work by turning the default main context itself: runUntil
 * polls a condition between iterations, and runFor is the same loop with the clock as its
 * condition.
 */
#include "MainLoop.h"

#include <glib.h>
#include <unistd.h>

#include <cstdlib>

namespace qv::web::testing {

void allowWebKitToRunAsRoot() {
    if (geteuid() == 0) setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 1);
}

bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // A timer wakes the blocking iteration now and then, so the deadline is seen.
    const guint tick = g_timeout_add(
        20, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    // Asked once before the loop, so a condition that already holds returns without iterating.
    bool finished = done();
    while (!finished && std::chrono::steady_clock::now() < deadline) {
        g_main_context_iteration(nullptr, TRUE);
        finished = done();
    }
    g_source_remove(tick);
    return finished;
}

void runFor(std::chrono::milliseconds duration) {
    const auto until = std::chrono::steady_clock::now() + duration;
    // The timeout is one second longer than the wait (1200 ms for 200 ms), so the clock condition
    // ends the loop.
    runUntil([&] { return std::chrono::steady_clock::now() >= until; }, duration + std::chrono::seconds(1));
}

}  // namespace qv::web::testing
