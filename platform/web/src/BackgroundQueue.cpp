/*
 * Callers append closures to a mutex-guarded deque and signal a condition variable. A detached
 * thread, started by the first call under the same lock, takes closures from the front and runs
 * them one at a time.
 */
#include "BackgroundQueue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace qv::web {

namespace {

struct Queue {
    std::mutex lock;
    std::condition_variable ready;
    std::deque<std::function<void()>> work;
    bool started = false;
};

// Never destroyed: the worker may still be waiting on it while the process exits.
Queue& queue() {
    static Queue* shared = new Queue;
    return *shared;
}

}  // namespace

void runInBackground(std::function<void()> work) {
    Queue& shared = queue();
    std::lock_guard hold(shared.lock);
    shared.work.push_back(std::move(work));
    if (!shared.started) {
        shared.started = true;
        std::thread([&shared] {
            for (;;) {
                std::function<void()> next;
                {
                    std::unique_lock wait(shared.lock);
                    shared.ready.wait(wait, [&] { return !shared.work.empty(); });
                    next = std::move(shared.work.front());
                    shared.work.pop_front();
                }
                // Runs with the lock released, so a piece of work may itself call runInBackground
                // without deadlocking.
                next();
            }
        }).detach();
    }
    shared.ready.notify_one();
}

}  // namespace qv::web
