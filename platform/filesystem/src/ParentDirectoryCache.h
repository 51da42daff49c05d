#pragma once

// Resolves a path relative to a handle on its parent directory, so that
// looking at the many entries of one directory costs one name lookup each
// instead of a walk down the whole path.
//
// Two handles are kept, the parents of the most recent paths: a walk that
// steps into a directory and back out again finds the one it left still
// there; a step down into a subdirectory, or back up through levels entered
// that way, is opened from the handle already held. They are O_PATH
// handles, which cannot read a directory, so the walk still has at most one directory open for reading; and there are
// never more than two, however deep the tree.

#include <string>
#include <string_view>

#include "qv/core/UniqueFd.h"

namespace qv::fs {

class ParentDirectoryCache {
public:
    struct Resolved {
        int directoryFD;   // AT_FDCWD when the path is used whole; -1 when refused
        const char* name;  // relative to directoryFD
    };

    // How to reach path: (handle on its parent, last component), or, where
    // that would not mean the same (no slash, a trailing slash, an unusable
    // parent), (AT_FDCWD, path). The result is valid until the next call.
    // Paths of PATH_MAX bytes or more are refused (directoryFD -1) exactly as
    // a lookup of the whole path would refuse them.
    Resolved resolve(const std::string& path);

private:
    struct Slot {
        std::string directory;
        core::UniqueFd fd;
        // How many of the last components of directory were entered one
        // real directory at a time from the handle before.
        std::size_t enteredLevels = 0;
    };
    struct Hop {
        std::string relative;  // empty: no short way
        std::size_t enteredLevels = 0;
    };

    // Makes mySlots[0] the handle on parent; an empty slot when that cannot be opened.
    void moveTo(std::string_view parent);
    // The short way from the directory of from to target: one name down, or
    // "../.." up through levels entered one at a time; none otherwise.
    static Hop hop(const Slot& from, std::string_view target);

    Slot mySlots[2];  // most recent first
};

}  // namespace qv::fs
