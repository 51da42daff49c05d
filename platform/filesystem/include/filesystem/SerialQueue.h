#pragma once

// A serial queue whose work is handed over synchronously: sync() runs the
// work on the caller's thread while holding the queue, so no two pieces of
// work on one queue ever overlap. As with any serial queue, work must not
// call sync() on its own queue.

#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace filesystem {

class SerialQueue {
public:
    // Null when the queue cannot be made.
    static std::shared_ptr<SerialQueue> create(std::string label);

    explicit SerialQueue(std::string label) : myLabel(std::move(label)) {}
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const std::string& label() const { return myLabel; }

    template <class Work>
    decltype(auto) sync(Work&& work) {
        std::lock_guard<std::mutex> hold(myMutex);
        return std::forward<Work>(work)();
    }

private:
    std::string myLabel;
    std::mutex myMutex;
};

}  // namespace filesystem
