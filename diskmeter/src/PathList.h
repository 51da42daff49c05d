#pragma once

// The child paths of one directory, kept end to end in one buffer so that
// listing a directory costs no allocation per entry.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "qv/fs/ChildPath.h"

namespace qv::diskmeter {

class PathList {
public:
    void append(std::string_view parent, std::string_view name);
    std::size_t size() const { return myEnds.size(); }
    std::string_view operator[](std::size_t index) const;

private:
    std::string myBytes;
    std::vector<std::size_t> myEnds;
};

// Child paths are built as the platform's file-system answers expect them.
using fs::appendBuiltPath;
using fs::buildPath;

}  // namespace qv::diskmeter
