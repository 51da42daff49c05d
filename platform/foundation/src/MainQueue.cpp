#include "qv/foundation/MainQueue.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>

#include "qv/glib/GPointer.h"

namespace qv::foundation {
namespace {

struct Work {
    std::function<void()> function;
    int* counter = nullptr;
};

gboolean runWork(gpointer data) {
    auto* work = static_cast<Work*>(data);
    work->function();
    return G_SOURCE_REMOVE;
}

void destroyWork(gpointer data) { delete static_cast<Work*>(data); }

// Work queued with one priority on one context runs in the order it was attached.
void attach(std::function<void()> function) {
    const glib::GUniquePtr<GSource> source(g_idle_source_new());
    // Idle sources start at a lower priority and would wait behind default-priority ones.
    g_source_set_priority(source.get(), G_PRIORITY_DEFAULT);
    g_source_set_callback(source.get(), runWork, new Work{std::move(function)}, destroyWork);
    g_source_attach(source.get(), g_main_context_default());
    g_main_context_wakeup(g_main_context_default());
}

}  // namespace

// Asked on every answer a page's resource load gets: a thread learns it once, not two system
// calls each time.
bool MainQueue::isMainThread() {
    thread_local const bool isMain = static_cast<pid_t>(::syscall(SYS_gettid)) == ::getpid();
    return isMain;
}

void MainQueue::async(std::function<void()> work) {
    if (work) attach(std::move(work));
}

void MainQueue::sync(const std::function<void()>& work) {
    if (!work) return;
    // Waiting here would block the very thread that has to run the work.
    if (isMainThread()) {
        work();
        return;
    }
    std::mutex lock;
    std::condition_variable doneChanged;
    bool done = false;
    attach([&] {
        work();
        // Notifying under the lock keeps the waiter from returning and destroying these locals
        // before notify_one is finished.
        std::lock_guard hold(lock);
        done = true;
        doneChanged.notify_one();
    });
    std::unique_lock hold(lock);
    doneChanged.wait(hold, [&] { return done; });
}

int MainQueue::runPending() {
    if (!isMainThread()) return 0;
    int iterations = 0;
    while (g_main_context_iteration(g_main_context_default(), FALSE)) ++iterations;
    return iterations;
}

}  // namespace qv::foundation
