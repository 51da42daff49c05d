#pragma once

// One directory as the prefetching walk reads it ahead: its names in listing
// order and the status of each entry, looked up relative to the very
// directory that was listed, so that every answer belongs to that directory.
//
// A large directory is read in slices of a bounded number of names. The
// first slice is the directory itself, read by a worker like any other; it
// tells where its listing stopped. The walk lists the rest itself (it holds
// all the names of a directory it is in anyway) and describes each further
// slice by where its listing starts; workers list and look up those again,
// ahead of the walk, on a descriptor of their own.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ListedDirectory.h"

namespace qv::fs {

// What statx told of one entry, reduced to what the walk reads.
struct EntryAnswer {
    enum class MountRoot : std::uint8_t { Unknown, No, Yes };

    std::uint64_t inode = 0;
    std::uint64_t blocks = 0;
    // Regular files with one link need no decision in walk order: the
    // worker adds them up. For such a file, the run of them that begins
    // here (this entry and those right after it in listing order): how
    // many, and their blocks together. 0 for any other entry.
    std::uint64_t plainBlocksAhead = 0;
    std::uint32_t plainAhead = 0;
    std::uint32_t linkCount = 0;
    std::uint16_t mode = 0;
    std::int16_t error = 0;  // errno of a failed look-up; 0 when it succeeded
    MountRoot mountRoot = MountRoot::Unknown;
};

struct PrefetchedDirectory {
    enum class State : std::uint8_t { Pending, Running, Done };

    std::string path;
    // The position in walk order: the entry indices from the first directory
    // down to this one. Comparing two of these compares walk order.
    std::vector<std::uint32_t> order;

    // Where in the listing this slice begins: the index of its first name,
    // and the listing position to start from (0: the beginning).
    std::uint32_t firstIndex = 0;
    std::int64_t startPosition = 0;
    // The directory that was listed; a later slice must find the same one.
    FileIdentity listed;
    // The directory's marks as the look-up in its parent saw them, before it
    // was listed (none for a directory the walk asked for first): a listing
    // taken too late stands if they have not moved since.
    std::optional<DirectoryMarks> marks;
    // When its names were listed and its entries looked up (the clock's
    // reading before the listing began): the age of every answer in it.
    std::int64_t readAt = 0;

    // Set once Done (with release order: what a worker wrote before is then
    // seen without the prefetcher's lock).
    std::atomic<State> state = State::Pending;
    // Names listed and entries looked up so far by whoever reads it, for the
    // walk to tell a worker that is reading from one the machine has put aside.
    std::atomic<std::uint32_t> progress = 0;
    // The other fields are guarded by the prefetcher's lock until Done and
    // read-only afterwards.
    bool abandoned = false;  // the walk no longer wants it
    bool declined = false;   // too large for the look-ahead: the walk reads it itself
    int openError = 0;       // errno when it could not be opened
    int listError = 0;       // errno when the listing stopped part way
    std::string names;       // every name followed by a NUL, "." and ".." included
    std::vector<std::uint32_t> nameStarts;
    std::vector<EntryAnswer> answers;  // one per name; "." and ".." are not looked up
    std::uint32_t questions = 0;       // names other than "." and "..": what the walk will ask about
    // The first slice of a directory that lists on: where the listing goes on.
    bool more = false;
    std::int64_t morePosition = 0;
    // The slices after the first, added by the walk (and only touched by it)
    // as it lists the rest of the directory.
    std::vector<std::shared_ptr<PrefetchedDirectory>> slices;
    // The subdirectories the walk will enter, by entry index, in index order.
    std::vector<std::pair<std::uint32_t, std::shared_ptr<PrefetchedDirectory>>> children;
    std::size_t chargedEntries = 0;
    std::size_t chargedBytes = 0;

    std::string_view name(std::size_t index) const { return std::string_view(names.data() + nameStarts[index]); }
    // The walk-order position of what lies at a name's index.
    std::vector<std::uint32_t> orderOf(std::size_t index) const {
        std::vector<std::uint32_t> at = order;
        if (firstIndex == 0) {
            at.push_back(static_cast<std::uint32_t>(index));  // below the directory's own position
        } else {
            at.back() += static_cast<std::uint32_t>(index);  // a slice sits at its first name's position
        }
        return at;
    }
};

}  // namespace qv::fs
