#include "ControlChannel.h"

#include <fcntl.h>

#include "Utf8.h"

namespace diskmeter {

bool ControlChannel::createControlQueue() {
    myControlQueue = filesystem::SerialQueue::create("controlQ");
    return myControlQueue != nullptr;
}

void ControlChannel::setupControlStream(const std::string& path) {
    // Non-blocking, so that a FIFO nobody has opened for writing yet does
    // not hold up the walk; reads never wait either way.
    myControlFD = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (myControlFD < 0) {
        return;
    }
    myControl = std::make_unique<filesystem::FileHandle>(myControlFD, true);
    myControl->setReadabilityHandler([this](filesystem::FileHandle& handle) { controlFileIsReadable(handle); });
}

void ControlChannel::controlFileIsReadable(filesystem::FileHandle& handle) {
    myControlQueue->sync([&] {
        if (pieceCancels(handle.availableData())) {
            myCancel.store(true, std::memory_order_release);
        }
    });
}

bool ControlChannel::pieceCancels(std::string_view piece) { return piece.starts_with("cancel") && isValidUtf8(piece); }

bool ControlChannel::isCancelled() {
    if (myCancel.load(std::memory_order_relaxed)) {
        return true;
    }
    if (!myControlQueue) {
        return false;
    }
    return myControlQueue->sync([&] { return myCancel.load(std::memory_order_relaxed); });
}

void ControlChannel::tearDownControlStream() {
    if (myControl) {
        myControl->setReadabilityHandler(nullptr);
        myControl.reset();
        myControlFD = -1;
    }
    myControlQueue.reset();
}

}  // namespace diskmeter
