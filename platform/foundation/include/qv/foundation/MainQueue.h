#pragma once

// Work for the main thread. The main thread is the process's first thread; its work runs from
// the process's default GLib main context, which the window toolkit's and the web engine's
// loops iterate. Safe from any thread.

#include <functional>

#include "qv/foundation/Export.h"

namespace qv::foundation {

class QV_FOUNDATION_EXPORT MainQueue {
public:
    // Whether the caller runs on the main thread.
    static bool isMainThread();

    // Queues work for the main thread and returns at once; work runs on a later turn of the
    // main loop, in the order it was queued, even when queued from the main thread itself.
    static void async(std::function<void()> work);

    // Runs work on the main thread and returns when it has run. On the main thread it runs at
    // once; from another thread it waits for the main loop, so the main thread must be running
    // its loop (or runPending()) for the call to return.
    static void sync(const std::function<void()>& work);

    // Main thread only: runs what is queued now, without waiting for more. For hosts without a
    // loop of their own, and tests. Returns how many pieces of work ran.
    static int runPending();
};

}  // namespace qv::foundation
