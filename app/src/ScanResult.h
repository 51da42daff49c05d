#pragma once

// What one scan found: its root, when it ran, whether it was cancelled (then the sizes are
// partial), and its largest folders, largest first, with their paths as raw bytes.

#include <chrono>
#include <string>
#include <vector>

#include "LargestDirectories.h"

namespace qv::app {

struct ScanResult {
    std::string root;
    std::chrono::system_clock::time_point started;
    std::chrono::system_clock::time_point finished;
    bool cancelled = false;
    std::uint64_t directories = 0;  // directories that reported a size
    std::vector<scanreader::DirectorySize> largest;
};

}  // namespace qv::app
