#pragma once

// Resolves a path relative to a handle on its parent directory, so that
// looking at the many entries of one directory costs one name lookup each
// instead of a walk down the whole path.
//
// One O_PATH handle is kept, on the parent of the most recent path. A step
// into a subdirectory is opened from it; any other move (back up, across)
// opens the parent by its whole path again. A handle is therefore only ever
// used for a run of lookups in the directory it was opened for, right after
// it was opened from the path: a directory renamed while the walk is inside
// it is never stepped out of with "..", and a path whose directory was
// swapped for another is looked up afresh. An O_PATH handle cannot read a
// directory, so the walk still has at most one directory open for reading.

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
    // Makes myDirectory the handle on parent; empty when that cannot be opened.
    void moveTo(std::string_view parent);

    std::string myPath;  // what myDirectory was opened as
    core::UniqueFd myDirectory;
};

}  // namespace qv::fs
