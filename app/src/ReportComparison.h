#pragma once

// A saved report of a scan set against the folder tree of a new one of the same root: per
// folder the report lists, its size then and now and the change, most grown first, most shrunk
// last. Reports keep their format: what is read from one is the scan's root (the scan
// element's root attribute) and the folders it lists with their sizes (each folder element's
// path and blocks), nothing else. A report comes from outside: it is read as a regular file of
// bounded size, unpacked within a bound and parsed without external entities.

#include <cstdint>
#include <string>
#include <vector>

#include "FolderTree.h"
#include "qv/core/Error.h"

namespace qv::app {

struct SavedScan {
    std::string root;  // raw bytes
    bool cancelled = false;
    struct Folder {
        std::string path;  // raw bytes
        std::uint64_t blocks = 0;
    };
    std::vector<Folder> folders;
};

struct FolderChange {
    std::string path;  // raw bytes
    std::uint64_t then = 0;
    std::uint64_t now = 0;  // 0 when the folder is gone
    bool gone = false;
    std::int64_t change() const { return static_cast<std::int64_t>(now) - static_cast<std::int64_t>(then); }
};

// Reads the scan a report file holds.
core::Result<SavedScan> readSavedScan(const std::string& reportPath);
// The report's folders against the tree, sorted by change (most grown first). The caller has
// checked that the roots are the same.
std::vector<FolderChange> compareWithTree(const SavedScan& saved, const FolderTree& tree);

}  // namespace qv::app
