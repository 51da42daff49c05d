/*
 * Turns bytes arriving in the control file into one flag that is set once and never cleared. The
 * file handle's readability handler tests each piece and sets the flag on the queue, where
 * isCancelled looks for it. The queue must exist before the stream is set up, because the handler
 * uses it unchecked.
 */
#include "ControlChannel.h"

#include <fcntl.h>

#include <new>

#include "qv/core/FileIO.h"
#include "qv/core/UTF8.h"

namespace qv::diskmeter {

bool ControlChannel::createControlQueue() {
    try {
        myControlQueue = std::make_shared<core::SerialQueue>("controlQ");
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void ControlChannel::setupControlStream(const std::string& path) {
    // Non-blocking, so that a FIFO nobody has opened for writing yet does
    // not hold up the walk; reads never wait either way.
    core::Result<core::UniqueFd> file = core::openFile(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (!file) {
        return;
    }
    myControl = std::make_unique<fs::FileHandle>(std::move(*file));
    myControl->setReadabilityHandler([this](fs::FileHandle& handle) { controlFileIsReadable(handle); });
}

void ControlChannel::controlFileIsReadable(fs::FileHandle& handle) {
    myControlQueue->sync([&] {
        // Pieces are judged singly: "can" and then "cel" does not cancel, while "cancelled" does.
        if (pieceCancels(handle.availableData())) {
            myCancel.store(true, std::memory_order_release);
        }
    });
}

bool ControlChannel::pieceCancels(std::string_view piece) {
    return piece.starts_with("cancel") && core::isValidUTF8(piece);
}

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
        // The handler goes first, since it uses the queue released below.
        myControl->setReadabilityHandler(nullptr);
        myControl.reset();
    }
    myControlQueue.reset();
}

}  // namespace qv::diskmeter
