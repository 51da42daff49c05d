#pragma once

#include "qv/core/Export.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace qv::core {

// A serial queue with synchronous hand-off only: sync() runs the work on the
// calling thread while holding the queue's lock, so work items of one queue
// never overlap and each caller gets its result directly. Like any serial
// queue, calling sync() on a queue from work already running on it deadlocks.
class QV_CORE_EXPORT SerialQueue {
public:
    explicit SerialQueue(std::string label) : myLabel(std::move(label)) {}
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const std::string& label() const { return myLabel; }

    template <class Work>
    std::invoke_result_t<Work&> sync(Work&& work) {
        std::lock_guard<std::mutex> hold(myLock);
        return work();
    }

private:
    std::string myLabel;
    std::mutex myLock;
};

// Holds an object's queue: made on first use, exactly once even when the
// first uses race, and replaceable. Handing out a shared_ptr keeps a queue
// alive for work already using it after it has been replaced.
class QV_CORE_EXPORT SerialQueueSlot {
public:
    // The queue, made with label on first use.
    std::shared_ptr<SerialQueue> get(std::string_view label);
    // Replaces the queue (a null pointer empties the slot; the next get()
    // makes a new one). Setting the queue already held changes nothing.
    void set(std::shared_ptr<SerialQueue> queue);
    // The queue if one has been made or set; null otherwise.
    std::shared_ptr<SerialQueue> current() const;

private:
    mutable std::mutex myLock;
    std::shared_ptr<SerialQueue> myQueue;
};

// Runs a piece of work once per guard, even when threads race; the losers
// wait until the winner's work has finished. Work that throws leaves the
// guard unused, so a later call tries again. (Built on a mutex rather than
// std::call_once, whose recovery from a throwing call differs by platform.)
class QV_CORE_EXPORT OnceGuard {
public:
    template <class Work>
    void run(Work&& work) {
        if (myDone.load(std::memory_order_acquire)) return;
        std::lock_guard<std::mutex> hold(myLock);
        if (myDone.load(std::memory_order_relaxed)) return;
        std::forward<Work>(work)();
        myDone.store(true, std::memory_order_release);
    }

private:
    std::atomic<bool> myDone{false};
    std::mutex myLock;
};

}  // namespace qv::core
