#pragma once

// The control channel: the application cancels a walk by writing "cancel"
// into the control file. A watcher thread reads the file as data arrives and
// sets the cancel flag; the walk asks isCancelled() before every entry.
//
// The flag is written only on the serial queue "controlQ" and read there
// until it has once been seen true; after that it is read directly, which
// is safe because it never goes back to false.

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "qv/core/SerialQueue.h"
#include "qv/fs/FileHandle.h"

namespace qv::diskmeter {

class ControlChannel {
public:
    ControlChannel() = default;
    ~ControlChannel() { tearDownControlStream(); }
    ControlChannel(const ControlChannel&) = delete;
    ControlChannel& operator=(const ControlChannel&) = delete;

    // Makes "controlQ"; false when it cannot be made.
    bool createControlQueue();
    // Starts watching the control file. A file that cannot be opened leaves
    // the walk without a channel, silently.
    void setupControlStream(const std::string& path);
    bool isCancelled();
    // Ends the watch (no handler runs afterwards), closes the control file
    // and releases the queue.
    void tearDownControlStream();
    // The control file's descriptor, held by the file handle that owns it; negative when there
    // is no control channel.
    int controlFD() const { return myControl ? myControl->fileDescriptor() : -1; }
    // The flag as it stands; for after the tear-down, when nothing else touches it.
    bool cancelRequested() const { return myCancel.load(std::memory_order_acquire); }

    // Whether one piece read from the control file cancels: it must be valid
    // UTF-8 and begin with "cancel" at its very first byte.
    static bool pieceCancels(std::string_view piece);

private:
    void controlFileIsReadable(fs::FileHandle& handle);

    std::atomic<bool> myCancel{false};
    std::shared_ptr<core::SerialQueue> myControlQueue;
    std::unique_ptr<fs::FileHandle> myControl;  // owns the control file's descriptor
};

}  // namespace qv::diskmeter
