#include "ReadabilityWatcher.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "qv/core/FileIO.h"

namespace qv::fs {
namespace {

// A regular file that nobody announces changes of is looked at this often.
constexpr int pollIntervalMilliseconds = 20;

core::Result<void> watchForInput(const core::UniqueFd& epoll, int fd, std::uint32_t events) {
    epoll_event event{};
    event.events = events;
    event.data.fd = fd;
    if (::epoll_ctl(epoll.get(), EPOLL_CTL_ADD, fd, &event) != 0) {
        return core::failure(core::posixError(errno, "Failed to watch a descriptor"));
    }
    return {};
}

// Closing an inotify instance waits until the kernel has finished with its
// watches (a grace period, 10 to 20 ms on a loaded machine), and what the
// caller does next (a cancel marker) should not wait for that: the close
// runs on a thread of its own.
void closeWithoutWaiting(core::UniqueFd descriptor) {
    if (!descriptor) {
        return;
    }
    try {
        std::thread([closing = std::move(descriptor)]() mutable { closing.reset(); }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the lambda, and the descriptor with it, is gone, closed here.
    }
}

// The descriptor a call returned, or the errno it failed with.
core::Result<core::UniqueFd> made(int descriptor, std::string_view what) {
    if (descriptor < 0) {
        return core::failure(core::posixError(errno, what));
    }
    return core::UniqueFd(descriptor);
}

}  // namespace

ReadabilityWatcher::ReadabilityWatcher(int fileDescriptor, std::function<std::size_t()> bytesAvailable,
                                       std::function<void()> deliver)
    : myFileDescriptor(fileDescriptor), myBytesAvailable(std::move(bytesAvailable)), myDeliver(std::move(deliver)) {}

ReadabilityWatcher::~ReadabilityWatcher() { stop(); }

core::Result<void> ReadabilityWatcher::addNotificationSources() {
    auto epoll = made(::epoll_create1(EPOLL_CLOEXEC), "Failed to make an epoll set");
    if (!epoll) {
        return core::failure(std::move(epoll.error()));
    }
    auto stop = made(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK), "Failed to make the stop event");
    if (!stop) {
        return core::failure(std::move(stop.error()));
    }
    if (auto watched = watchForInput(*epoll, stop->get(), EPOLLIN); !watched) {
        return watched;
    }
    myEpoll = std::move(*epoll);
    myStop = std::move(*stop);
    // Edge-triggered, so a FIFO whose writer has gone away does not keep
    // reporting its hang-up; every write by a later writer wakes us again.
    if (watchForInput(myEpoll, myFileDescriptor, EPOLLIN | EPOLLET)) {
        return {};
    }
    // epoll refuses regular files: learn of appended bytes from inotify, or
    // look at the file now and then where that cannot be had.
    const std::string self = "/proc/self/fd/" + std::to_string(myFileDescriptor);
    auto inotify = made(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC), "Failed to make an inotify instance");
    if (inotify && ::inotify_add_watch(inotify->get(), self.c_str(), IN_MODIFY | IN_CLOSE_WRITE) >= 0 &&
        watchForInput(myEpoll, inotify->get(), EPOLLIN)) {
        myInotify = std::move(*inotify);
    } else {
        myWaitTimeout = pollIntervalMilliseconds;
    }
    return {};
}

void ReadabilityWatcher::start() {
    if (myThread.joinable()) {
        return;
    }
    // Without the sources (out of descriptors) there is no way to wait: only
    // what is readable now is handed over.
    (void)addNotificationSources();
    // The promise lives in the watcher, so it outlasts the thread's set_value.
    myStarted = std::promise<void>();
    std::future<void> ready = myStarted.get_future();
    myThread = std::thread([this] { run(); });
    ready.wait();
}

void ReadabilityWatcher::stop() {
    if (myThread.joinable()) {
        if (myStop) {
            std::uint64_t one = 1;
            while (::write(myStop.get(), &one, sizeof one) < 0 && errno == EINTR) {}
        }
        myThread.join();
    }
    closeWithoutWaiting(std::move(myInotify));
    myStop.reset();
    myEpoll.reset();
}

void ReadabilityWatcher::deliverWhileReadable() {
    for (std::size_t available = myBytesAvailable(); available > 0;) {
        myDeliver();
        std::size_t left = myBytesAvailable();
        if (left == available) {
            break;  // the handler did not read: wait for the next change instead of spinning
        }
        available = left;
    }
}

void ReadabilityWatcher::run() {
    deliverWhileReadable();
    myStarted.set_value();
    if (!myEpoll) {
        return;  // nothing to wait with; stop() only joins
    }
    epoll_event events[4];
    for (;;) {
        int count = ::epoll_wait(myEpoll.get(), events, 4, myWaitTimeout);
        if (count < 0 && errno != EINTR) {
            return;
        }
        for (int i = 0; i < count; ++i) {
            if (events[i].data.fd == myStop.get()) {
                return;
            }
            if (myInotify && events[i].data.fd == myInotify.get()) {
                char drain[4096];
                while (::read(myInotify.get(), drain, sizeof drain) > 0) {}
            }
        }
        deliverWhileReadable();
    }
}

}  // namespace qv::fs
