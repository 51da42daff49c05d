#pragma once

// A file descriptor with a readability callback, whatever kind of file it is.
//
// While a handler is installed a watcher thread waits for new data and runs
// the handler, on that thread, once for every piece that becomes readable.
// Pipes, FIFOs, sockets and terminals are watched with epoll; a regular file
// that someone appends to is watched with inotify, or polled where inotify is
// not to be had. Whatever is already readable when the handler is installed
// is handed over before setReadabilityHandler returns.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "qv/core/UniqueFd.h"

namespace qv::fs {

class ReadabilityWatcher;

class FileHandle {
public:
    using ReadabilityHandler = std::function<void(FileHandle&)>;

    // With closeOnDealloc the descriptor belongs to the handle and is closed
    // when the handle goes away.
    FileHandle(int fileDescriptor, bool closeOnDealloc);
    // A handle that owns the descriptor.
    explicit FileHandle(core::UniqueFd fileDescriptor);
    ~FileHandle();
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    int fileDescriptor() const { return myFileDescriptor; }

    // Installs the handler, or, when it is empty, ends the watch. Once this
    // returns after ending the watch, no handler runs any more.
    void setReadabilityHandler(ReadabilityHandler handler);

    // The bytes readable now, read in one go; empty when nothing is.
    std::string availableData();

    // How many bytes a read would return now (0 when that is unknown).
    std::size_t bytesAvailable() const;

private:
    int myFileDescriptor;
    core::UniqueFd myOwned;                         // holds myFileDescriptor when the handle owns it
    std::unique_ptr<ReadabilityWatcher> myWatcher;  // gone before myOwned closes the descriptor
};

}  // namespace qv::fs
