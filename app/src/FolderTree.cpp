/*
 * Builds a folder tree from lines of a size and a path, where a folder's line follows those of
 * everything below it. Folders are indexes into parallel arrays, linked by parent, first child and
 * next sibling, with names packed into large blocks. myOpen holds the chain of folders the walk is
 * inside, and each new size is added along it, so totals are usable during a scan. Changes raise
 * the generation and mark child lists, which sortedChildren sorts again only when asked.
 */
#include "FolderTree.h"

#include <algorithm>
#include <stdexcept>

namespace qv::app {
namespace {

constexpr std::size_t NameBlockBits = 20, NameBlockSize = std::size_t(1) << NameBlockBits;

// The next path component of rest, taken off its front.
std::string_view nextComponent(std::string_view& rest) {
    const std::size_t slash = rest.find('/');
    const std::string_view component = rest.substr(0, slash);
    // "b/c" gives "b" and leaves "c"; the last component leaves rest empty, which callers take as
    // the end.
    rest.remove_prefix(slash == std::string_view::npos ? rest.size() : slash + 1);
    return component;
}

}  // namespace

// The prefix ends in a slash so that, for the root /home, /homework does not count as inside it.
// The root / already has its slash.
FolderTree::FolderTree(std::string root)
    : myRoot(std::move(root)), myRootPrefix(myRoot == "/" ? "/" : myRoot + "/") {
    // Gets index 0, which Root has to be. Its stored name is empty; path() takes the root's text
    // from myRoot.
    make(None, {});
    myOpen.push_back(Root);
}

FolderTree::Index FolderTree::make(Index parent, std::string_view name) {
    // None marks the absence of a folder, so it can never be given out as an index.
    if (myBlocks.size() >= None) throw std::length_error("too many folders for one tree");
    // A file name is at most 255 bytes; a longer component (never from a file system) is cut.
    name = name.substr(0, 4096);
    // A name and its closing zero never straddle two blocks. With the end at 1048570, a 10-byte
    // name would put its zero at 1048580, past the 1048576 boundary, so a new block is started and
    // the name goes to offset 1048576.
    if (myNamesEnd / NameBlockSize != (myNamesEnd + name.size()) / NameBlockSize ||
        myNamesEnd / NameBlockSize >= myNameBlocks.size()) {
        myNamesEnd = myNameBlocks.size() * NameBlockSize;
        myNameBlocks.emplace_back(new char[NameBlockSize]);
    }
    // Offsets are stored in 32 bits.
    if (myNamesEnd + name.size() + 1 > 0xFFFFFFFFu) throw std::length_error("folder names too long for one tree");
    const auto folder = static_cast<Index>(myBlocks.size());
    myParent.push_back(parent);
    myFirstChild.push_back(None);
    myNextSibling.push_back(parent == None ? None : myFirstChild[parent]);
    myNameOffset.push_back(static_cast<std::uint32_t>(myNamesEnd));
    myBlocks.push_back(0);
    myFlags.push_back(0);
    char* at = myNameBlocks.back().get() + (myNamesEnd & (NameBlockSize - 1));
    name.copy(at, name.size());
    at[name.size()] = '\0';
    myNamesEnd += name.size() + 1;
    if (parent != None) {
        myFirstChild[parent] = folder;
        myFlags[parent] |= ChildrenChanged;
    }
    return folder;
}

std::string_view FolderTree::name(Index folder) const {
    // The high bits choose the block, the low 20 bits the byte in it: 1048580 is byte 4 of block
    // 1.
    const std::uint32_t offset = myNameOffset[folder];
    return std::string_view(myNameBlocks[offset >> NameBlockBits].get() + (offset & (NameBlockSize - 1)));
}

std::string FolderTree::path(Index folder) const {
    if (folder == Root) return myRoot;
    std::vector<Index> chain;
    for (Index at = folder; at != Root; at = myParent[at]) chain.push_back(at);
    std::string text = myRootPrefix;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (it != chain.rbegin()) text.push_back('/');
        text.append(name(*it));
    }
    return text;
}

bool FolderTree::present(Index folder) const {
    if (folder >= count()) return false;
    // Removing a folder flags only that folder, so those below it are found to be gone through
    // their ancestors.
    for (Index at = folder; at != None; at = myParent[at]) {
        if (removed(at)) return false;
    }
    return true;
}

std::size_t FolderTree::depth(Index folder) const {
    std::size_t levels = 0;
    for (Index at = folder; at != Root; at = myParent[at]) ++levels;
    return levels;
}

FolderTree::Index FolderTree::find(std::string_view path) const {
    if (path == myRoot) return Root;
    if (!path.starts_with(myRootPrefix)) return None;
    std::string_view rest = path.substr(myRootPrefix.size());
    Index at = Root;
    while (!rest.empty()) {
        const std::string_view component = nextComponent(rest);
        Index child = myFirstChild[at];
        while (child != None && (removed(child) || name(child) != component)) child = myNextSibling[child];
        if (child == None) return None;
        at = child;
    }
    return at;
}

void FolderTree::changed(Index folder) {
    // A folder's size decides its place among its siblings, so it is the parent's sorted list that
    // goes stale.
    if (folder != Root) myFlags[myParent[folder]] |= ChildrenChanged;
}

void FolderTree::grow(std::int64_t delta) {
    for (const Index open : myOpen) {
        // Signed, because a folder's own count may be lower than the sum gathered for it.
        myBlocks[open] = static_cast<std::uint64_t>(static_cast<std::int64_t>(myBlocks[open]) + delta);
        changed(open);
    }
}

// With the root /a, "4 /a/b/c" opens b, makes c and adds 4 to b and /a. "6 /a/b" then closes b,
// sets it to 6 and adds the difference, 2, to /a, now 6. "10 /a" sets the root to 10 and ends the
// walk.
void FolderTree::add(std::uint64_t blocks, std::string_view path) {
    ++myGeneration;
    if (path == myRoot) {
        if (myOpen.empty()) return;  // a second root line: the walk is over
        myOpen.resize(1);
        myBlocks[Root] = blocks;
        myFlags[Root] |= Reported;
        myOpen.clear();
        return;
    }
    if (!path.starts_with(myRootPrefix) || myOpen.empty()) {
        ++myForeignLines;
        return;
    }
    // How far the path runs along the folders the walk is inside; the rest of those are done.
    std::string_view rest = path.substr(myRootPrefix.size());
    // The root is always open and has no component in rest, so it counts as matched from the
    // start.
    std::size_t matched = 1;
    std::string_view component = nextComponent(rest);
    while (matched < myOpen.size() && name(myOpen[matched]) == component) {
        ++matched;
        if (rest.empty()) {
            // The line of a folder the walk was inside: it takes its own count.
            const Index folder = myOpen[matched - 1];
            // Closed before grow runs, so the difference reaches only its ancestors.
            myOpen.resize(matched - 1);
            const auto delta = static_cast<std::int64_t>(blocks) - static_cast<std::int64_t>(myBlocks[folder]);
            myBlocks[folder] = blocks;
            myFlags[folder] |= Reported;
            changed(folder);
            grow(delta);
            return;
        }
        component = nextComponent(rest);
    }
    myOpen.resize(matched);
    // Ancestors not seen yet open now; the folder itself is a leaf of the tree so far.
    while (!rest.empty()) {
        // Starts at zero; grow fills it until its own line arrives.
        myOpen.push_back(make(myOpen.back(), component));
        component = nextComponent(rest);
    }
    const Index folder = make(myOpen.back(), component);
    myBlocks[folder] = blocks;
    myFlags[folder] |= Reported;
    grow(static_cast<std::int64_t>(blocks));
}

void FolderTree::finish() {
    ++myGeneration;
    // Ends the walk even if the root's line never came; later lines inside the root count as
    // foreign.
    myOpen.clear();
}

const std::vector<FolderTree::Index>& FolderTree::sortedChildren(Index folder) const {
    auto found = mySorted.find(folder);
    // The reference returned lasts only until the cache is cleared by a later call or remove()
    // erases the entry.
    if (found != mySorted.end() && (myFlags[folder] & ChildrenChanged) == 0) return found->second;
    // Only the folders someone looks at are kept sorted; a long session's worth are dropped.
    if (found == mySorted.end() && mySorted.size() >= 4096) mySorted.clear();
    std::vector<Index>& children = mySorted[folder];
    children.clear();
    for (Index child = myFirstChild[folder]; child != None; child = myNextSibling[child]) {
        if (!removed(child)) children.push_back(child);
    }
    std::sort(children.begin(), children.end(), [this](Index a, Index b) {
        // Equal sizes fall back to the index, so their order is the same at every sort.
        return myBlocks[a] != myBlocks[b] ? myBlocks[a] > myBlocks[b] : a < b;
    });
    myFlags[folder] &= static_cast<std::uint8_t>(~ChildrenChanged);
    return children;
}

void FolderTree::remove(Index folder) {
    if (folder == Root || folder >= count() || removed(folder)) return;
    ++myGeneration;
    const std::uint64_t size = myBlocks[folder];
    for (Index at = myParent[folder]; at != None; at = myParent[at]) {
        // Capped at the ancestor's own count, so the unsigned value cannot wrap below zero.
        myBlocks[at] -= std::min(myBlocks[at], size);
        changed(at);
    }
    myFlags[folder] |= Removed;
    // The loop marked the parents of the ancestors, not this list, which has lost an entry.
    myFlags[myParent[folder]] |= ChildrenChanged;
    // Unlinked, so the parent's list and every walk below it skip it at no cost.
    Index* link = &myFirstChild[myParent[folder]];
    while (*link != folder) link = &myNextSibling[*link];
    *link = myNextSibling[folder];
    mySorted.erase(folder);
}

std::size_t FolderTree::memoryUsed() const {
    // Parent, first child and next sibling grow in step, so one array stands for three. Name
    // blocks count whole; the sorted lists are left out.
    return myParent.memoryUsed() * 3 + myNameOffset.memoryUsed() + myBlocks.memoryUsed() + myFlags.memoryUsed() +
           myNameBlocks.size() * NameBlockSize;
}

}  // namespace qv::app
