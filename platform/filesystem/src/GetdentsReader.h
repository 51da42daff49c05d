#pragma once

#include <cstdint>
#include <memory>

#include "qv/core/UniqueFd.h"
#include "qv/fs/FileSystem.h"

namespace qv::fs {

// Reads an open directory with getdents64, many entries per system call.
// Owns the descriptor and closes it when it goes away.
class GetdentsReader : public DirectoryReader {
public:
    explicit GetdentsReader(core::UniqueFd directory);

    core::Result<std::optional<std::string_view>> readEntry() override;
    // The open directory, for looking its entries up by name.
    int descriptor() const { return myDirectory.get(); }
    // Where the listing stands after the entry last read (0 before the
    // first): handed to seek() on another descriptor of the same directory,
    // it lists on from the entry after that one.
    std::int64_t position() const { return myPosition; }
    core::Result<void> seek(std::int64_t position);

private:
    // Reads the next batch; false at the end of the directory, an error when the read failed.
    core::Result<bool> refill();

    core::UniqueFd myDirectory;
    std::unique_ptr<char[]> myBuffer;  // left uninitialised: the kernel fills it
    long myFilled = 0;
    long myOffset = 0;
    bool myAtEnd = false;
    std::int64_t myPosition = 0;
};

}  // namespace qv::fs
