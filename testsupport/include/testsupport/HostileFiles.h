#pragma once

// Names that look like documents but are not regular files, for tests of code that opens what
// users or file managers hand it: reading any of them must end at once, not hang or fill memory.

#include <string>
#include <string_view>
#include <vector>

#include "testsupport/TempDirectory.h"

namespace qv::testsupport {

struct HostileFile {
    std::string label;
    std::string path;
    bool regular = false;  // a regular file, refused for its size alone
};

// Each ends in suffix, inside folder: a FIFO nobody writes to, a symbolic link to /dev/zero, a
// directory, a symbolic link to a FIFO, and a sparse regular file of sparseSize bytes (it takes
// no space; reading it whole would take that much memory).
std::vector<HostileFile> makeHostileFiles(const TempDirectory& folder, std::string_view suffix,
                                          unsigned long long sparseSize = 3ull << 30);

}  // namespace qv::testsupport
