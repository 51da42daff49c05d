#pragma once

#include <cstddef>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "qv/core/Error.h"
#include "qv/core/UniqueFd.h"

namespace qv::fs {

// The thread behind FileHandle's readability callback. It waits, without
// spinning, until a descriptor has bytes to read and then calls deliver
// until they are consumed. stop() wakes it and joins it.
class ReadabilityWatcher {
public:
    // bytesAvailable tells how much is readable now; deliver consumes some.
    ReadabilityWatcher(int fileDescriptor, std::function<std::size_t()> bytesAvailable, std::function<void()> deliver);
    ~ReadabilityWatcher();
    ReadabilityWatcher(const ReadabilityWatcher&) = delete;
    ReadabilityWatcher& operator=(const ReadabilityWatcher&) = delete;

    // Starts the thread and returns once it has handed over what is readable already.
    void start();
    // No delivery runs once this returns. An inotify instance is closed
    // afterwards on a thread of its own (its close waits for the kernel).
    void stop();

private:
    void run();
    void deliverWhileReadable();
    // The epoll set with the stop event and the file (or, for a regular
    // file, its inotify watch) in it; an error when not even the stop event
    // can be waited for.
    core::Result<void> addNotificationSources();

    int myFileDescriptor;
    std::function<std::size_t()> myBytesAvailable;
    std::function<void()> myDeliver;
    core::UniqueFd myEpoll;
    core::UniqueFd myStop;
    core::UniqueFd myInotify;
    int myWaitTimeout = -1;  // milliseconds; -1 waits for an event, a value polls
    std::promise<void> myStarted;
    std::thread myThread;
};

}  // namespace qv::fs
