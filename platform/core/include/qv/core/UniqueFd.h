#pragma once

// The one owner of a file descriptor: closes it when it goes away, on every path.

#include <utility>

#include "qv/core/Export.h"

namespace qv::core {

// Move-only. Closing keeps the caller's errno, so a failure reported through errno survives the
// clean-up. Not thread-safe: one owner at a time.
class QV_CORE_EXPORT UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int descriptor) noexcept : myDescriptor(descriptor) {}
    UniqueFd(UniqueFd&& other) noexcept : myDescriptor(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    int get() const { return myDescriptor; }
    bool isValid() const { return myDescriptor >= 0; }
    explicit operator bool() const { return isValid(); }

    // Gives the descriptor up without closing it.
    int release() noexcept { return std::exchange(myDescriptor, -1); }
    // Closes the descriptor held (if any) and takes descriptor.
    void reset(int descriptor = -1) noexcept;

private:
    int myDescriptor = -1;
};

}  // namespace qv::core
