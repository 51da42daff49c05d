#pragma once

#include <memory>

#include "filesystem/FileSystem.h"

namespace filesystem {

// Reads an open directory with getdents64, many entries per system call.
// Owns the descriptor and closes it when it goes away.
class GetdentsReader : public DirectoryReader {
public:
    explicit GetdentsReader(int directoryFD);
    ~GetdentsReader() override;
    GetdentsReader(const GetdentsReader&) = delete;
    GetdentsReader& operator=(const GetdentsReader&) = delete;

    std::optional<std::string_view> readEntry() override;

private:
    bool refill();

    int myDirectoryFD;
    std::unique_ptr<char[]> myBuffer;  // left uninitialised: the kernel fills it
    long myFilled = 0;
    long myOffset = 0;
    bool myAtEnd = false;
};

}  // namespace filesystem
