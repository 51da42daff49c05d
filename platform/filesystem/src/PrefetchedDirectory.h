#pragma once

// One directory as the prefetching walk reads it ahead: its names in listing
// order and the status of each entry, looked up relative to the very
// directory that was listed, so that every answer belongs to that directory.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv::fs {

// What statx told of one entry, reduced to what the walk reads.
struct EntryAnswer {
    enum class MountRoot : std::uint8_t { Unknown, No, Yes };

    std::uint64_t inode = 0;
    std::uint64_t blocks = 0;
    std::uint64_t linkCount = 0;
    std::uint32_t mode = 0;
    std::int32_t error = 0;  // errno of a failed look-up; 0 when it succeeded
    MountRoot mountRoot = MountRoot::Unknown;
};

struct PrefetchedDirectory {
    enum class State : std::uint8_t { Pending, Running, Done };

    std::string path;
    // The position in walk order: the entry indices from the first directory
    // down to this one. Comparing two of these compares walk order.
    std::vector<std::uint32_t> order;

    // Guarded by the prefetcher's lock until Done; read-only afterwards.
    State state = State::Pending;
    bool abandoned = false;  // the walk no longer wants it
    bool declined = false;   // too large for the look-ahead: the walk reads it itself
    int openError = 0;       // errno when it could not be opened
    int listError = 0;       // errno when the listing stopped part way
    std::string names;       // every name followed by a NUL, "." and ".." included
    std::vector<std::uint32_t> nameStarts;
    std::vector<EntryAnswer> answers;  // one per name; "." and ".." are not looked up
    // The subdirectories the walk will enter, by entry index, in index order.
    std::vector<std::pair<std::uint32_t, std::shared_ptr<PrefetchedDirectory>>> children;
    std::size_t chargedEntries = 0;
    std::size_t chargedBytes = 0;

    std::string_view name(std::size_t index) const { return std::string_view(names.data() + nameStarts[index]); }
};

}  // namespace qv::fs
