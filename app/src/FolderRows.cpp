/*
 * Flattens the expanded part of a tree into a cached list, which rowOf searches too, so both agree
 * on row numbers.
 */
#include "FolderRows.h"

#include <algorithm>

namespace qv::app {

void FolderRows::setExpanded(FolderTree::Index folder, bool expanded) {
    // Only a real change makes the rows stale; expanding an expanded folder costs no rebuild.
    const bool changed = expanded ? myExpanded.insert(folder).second : myExpanded.erase(folder) > 0;
    myStale = myStale || changed;
}

void FolderRows::reveal(const FolderTree& tree, FolderTree::Index folder) {
    // Starts at the parent: the folder itself keeps its state, and for the root nothing happens.
    for (FolderTree::Index at = tree.parent(folder); at != FolderTree::None; at = tree.parent(at)) {
        setExpanded(at, true);
    }
}

void FolderRows::clear() {
    myExpanded.clear();
    myRows.clear();
    myTree = nullptr;
    myStale = true;
}

const std::vector<FolderRows::Row>& FolderRows::rows(const FolderTree& tree) {
    // The generation catches changes inside the same tree, the pointer a different tree.
    if (!myStale && myTree == &tree && myGeneration == tree.generation()) return myRows;
    myRows.clear();
    // Depth first without recursion: a chain of folders may be thousands deep.
    std::vector<Row> pending{{FolderTree::Root, 0}};
    while (!pending.empty()) {
        const Row row = pending.back();
        pending.pop_back();
        myRows.push_back(row);
        if (!expanded(row.folder)) continue;
        const auto& children = tree.sortedChildren(row.folder);
        // Pushed smallest first, so the largest is popped next and its whole subtree is listed
        // before its next sibling.
        for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back({*it, row.depth + 1});
    }
    myTree = &tree;
    myGeneration = tree.generation();
    myStale = false;
    return myRows;
}

std::optional<std::size_t> FolderRows::rowOf(const FolderTree& tree, FolderTree::Index folder) {
    const auto& all = rows(tree);
    const auto found = std::find_if(all.begin(), all.end(), [folder](const Row& row) { return row.folder == folder; });
    if (found == all.end()) return std::nullopt;
    return static_cast<std::size_t>(found - all.begin());
}

}  // namespace qv::app
