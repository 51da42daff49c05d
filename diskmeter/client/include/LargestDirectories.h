#pragma once

// The largest directories seen so far, at most a fixed number of them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qv::scanreader {

struct DirectorySize {
    std::uint64_t blocks = 0;  // 512-byte blocks
    std::string path;
};

class LargestDirectories {
public:
    explicit LargestDirectories(std::size_t limit) : myLimit(limit) {}
    void add(std::uint64_t blocks, const std::string& path);
    // Largest first; equal sizes in the order they were seen.
    std::vector<DirectorySize> largestFirst() const;

private:
    std::size_t myLimit;
    std::uint64_t mySeen = 0;
    struct Entry {
        DirectorySize size;
        std::uint64_t order;
    };
    std::vector<Entry> myHeap;  // smallest kept entry at the front
};

}  // namespace qv::scanreader
