#include "ReadabilityWatcher.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

namespace filesystem {
namespace {

// A regular file that nobody announces changes of is looked at this often.
constexpr int pollIntervalMilliseconds = 20;

void closeIfOpen(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

bool watchForInput(int epollFD, int fd, std::uint32_t events) {
    epoll_event event{};
    event.events = events;
    event.data.fd = fd;
    return ::epoll_ctl(epollFD, EPOLL_CTL_ADD, fd, &event) == 0;
}

}  // namespace

ReadabilityWatcher::ReadabilityWatcher(int fileDescriptor, std::function<std::size_t()> bytesAvailable,
                                       std::function<void()> deliver)
    : myFileDescriptor(fileDescriptor), myBytesAvailable(std::move(bytesAvailable)), myDeliver(std::move(deliver)) {}

ReadabilityWatcher::~ReadabilityWatcher() { stop(); }

bool ReadabilityWatcher::addNotificationSources() {
    myEpollFD = ::epoll_create1(EPOLL_CLOEXEC);
    myStopFD = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (myEpollFD < 0 || myStopFD < 0 || !watchForInput(myEpollFD, myStopFD, EPOLLIN)) {
        return false;
    }
    // Edge-triggered, so a FIFO whose writer has gone away does not keep
    // reporting its hang-up; every write by a later writer wakes us again.
    if (watchForInput(myEpollFD, myFileDescriptor, EPOLLIN | EPOLLET)) {
        return true;
    }
    // epoll refuses regular files: learn of appended bytes from inotify.
    myInotifyFD = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    std::string self = "/proc/self/fd/" + std::to_string(myFileDescriptor);
    if (myInotifyFD < 0 || ::inotify_add_watch(myInotifyFD, self.c_str(), IN_MODIFY | IN_CLOSE_WRITE) < 0 ||
        !watchForInput(myEpollFD, myInotifyFD, EPOLLIN)) {
        closeIfOpen(myInotifyFD);
        myWaitTimeout = pollIntervalMilliseconds;
    }
    return true;
}

void ReadabilityWatcher::start() {
    if (myThread.joinable()) {
        return;
    }
    if (!addNotificationSources()) {
        // Out of descriptors: with no way to wait, only what is there now is handed over.
        closeIfOpen(myEpollFD);
        closeIfOpen(myStopFD);
    }
    // The promise lives in the watcher, so it outlasts the thread's set_value.
    myStarted = std::promise<void>();
    std::future<void> ready = myStarted.get_future();
    myThread = std::thread([this] { run(); });
    ready.wait();
}

void ReadabilityWatcher::stop() {
    if (myThread.joinable()) {
        if (myStopFD >= 0) {
            std::uint64_t one = 1;
            while (::write(myStopFD, &one, sizeof one) < 0 && errno == EINTR) {}
        }
        myThread.join();
    }
    closeIfOpen(myInotifyFD);
    closeIfOpen(myStopFD);
    closeIfOpen(myEpollFD);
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
    if (myEpollFD < 0) {
        return;  // nothing to wait with; stop() only joins
    }
    epoll_event events[4];
    for (;;) {
        int count = ::epoll_wait(myEpollFD, events, 4, myWaitTimeout);
        if (count < 0 && errno != EINTR) {
            return;
        }
        for (int i = 0; i < count; ++i) {
            if (events[i].data.fd == myStopFD) {
                return;
            }
            if (events[i].data.fd == myInotifyFD) {
                char drain[4096];
                while (::read(myInotifyFD, drain, sizeof drain) > 0) {}
            }
        }
        deliverWhileReadable();
    }
}

}  // namespace filesystem
