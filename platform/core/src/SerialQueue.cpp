/*
 * Holds one shared queue behind a mutex and creates it on the first get that finds none. The label
 * matters only for that creation.
 */
#include "qv/core/SerialQueue.h"

namespace qv::core {

std::shared_ptr<SerialQueue> SerialQueueSlot::get(std::string_view label) {
    std::lock_guard<std::mutex> hold(myLock);
    if (!myQueue) myQueue = std::make_shared<SerialQueue>(std::string(label));
    return myQueue;
}

void SerialQueueSlot::set(std::shared_ptr<SerialQueue> queue) {
    std::shared_ptr<SerialQueue> previous;
    {
        std::lock_guard<std::mutex> hold(myLock);
        if (queue == myQueue) return;
        previous = std::exchange(myQueue, std::move(queue));
    }
    // previous is released here, outside the lock.
}

// Unlike get, creates nothing, so the result is null while the slot is empty.
std::shared_ptr<SerialQueue> SerialQueueSlot::current() const {
    std::lock_guard<std::mutex> hold(myLock);
    return myQueue;
}

}  // namespace qv::core
