#pragma once

// The rows a folder tree shows: the root, and below every expanded folder its children largest
// first, flattened in display order, so a page can ask for any window of them by number. Rebuilt
// only when the tree or what is expanded has changed. Not thread-safe.

#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

#include "FolderTree.h"

namespace qv::app {

class FolderRows {
public:
    struct Row {
        FolderTree::Index folder;
        std::uint32_t depth;
    };

    bool expanded(FolderTree::Index folder) const { return myExpanded.contains(folder); }
    void setExpanded(FolderTree::Index folder, bool expanded);
    // Expands every ancestor of folder, so that it has a row.
    void reveal(const FolderTree& tree, FolderTree::Index folder);
    // Forgets what was expanded (a new tree).
    void clear();

    const std::vector<Row>& rows(const FolderTree& tree);
    // The row that shows folder, or none when it is hidden in a collapsed folder.
    std::optional<std::size_t> rowOf(const FolderTree& tree, FolderTree::Index folder);

private:
    std::unordered_set<FolderTree::Index> myExpanded;
    std::vector<Row> myRows;
    const FolderTree* myTree = nullptr;
    std::uint64_t myGeneration = 0;
    bool myStale = true;
};

}  // namespace qv::app
