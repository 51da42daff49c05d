#pragma once

// One diskmeter run: the child started without a shell, its output and control files in a fresh
// private directory (mode 0700), its output read as it grows on turns of the main loop, and a
// cancel written into the control file. Events arrive on the main thread. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "qv/core/Error.h"

namespace qv::app {

class StorageScan {
public:
    struct Events {
        std::function<void(std::uint64_t percent)> progress;
        // A finished directory: its size in 512-byte blocks and its path as raw bytes.
        std::function<void(std::uint64_t blocks, const std::string& path)> directory;
        // Once, after the child has ended and its whole output was read.
        std::function<void(bool cancelled)> finished;
    };

    // Starts scanner (a path to diskmeter) on root.
    static core::Result<std::unique_ptr<StorageScan>> start(const std::string& scanner, const std::string& root,
                                                            Events events);
    // The diskmeter installed beside this program; none when there is none.
    static std::optional<std::string> locateScanner();

    // Writes "cancel" into the control file; false when the scan is over or the write failed.
    bool cancel();
    bool isRunning() const;

    // A scan still running is cancelled and waited for.
    ~StorageScan();
    StorageScan(const StorageScan&) = delete;
    StorageScan& operator=(const StorageScan&) = delete;

private:
    struct State;
    explicit StorageScan(std::unique_ptr<State> state);
    std::unique_ptr<State> myState;
};

}  // namespace qv::app
