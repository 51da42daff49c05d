#pragma once

// The folders of one scan as a tree, built line by line from diskmeter's post-order stream.
//
// A million folders have to fit in a few tens of megabytes, so a folder is an index into
// parallel arrays (parent, first child, next sibling, size, name offset, flags) and every name
// lives NUL-ended in one pool; there is no object per folder. A line's ancestors that have not
// reported yet are still open on the walk: they get provisional folders at once, sized as the sum
// of what finished below them, so the tree fills in while the walk runs. When an open folder's
// own line arrives it takes the size the scanner counted (its files included). Not thread-safe.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qv::app {

// An array that grows a block at a time: nothing is ever copied to grow it, so a million
// entries cost what they hold and never twice that while the array doubles.
template <class T>
class BlockArray {
public:
    std::size_t size() const { return mySize; }
    void push_back(T value) {
        if ((mySize >> Bits) == myBlocks.size()) myBlocks.emplace_back(new T[BlockSize]);
        (*this)[mySize++] = value;
    }
    T& operator[](std::size_t index) { return myBlocks[index >> Bits][index & (BlockSize - 1)]; }
    const T& operator[](std::size_t index) const { return myBlocks[index >> Bits][index & (BlockSize - 1)]; }
    std::size_t memoryUsed() const { return myBlocks.size() * BlockSize * sizeof(T); }

private:
    static constexpr std::size_t Bits = 16, BlockSize = std::size_t(1) << Bits;
    std::vector<std::unique_ptr<T[]>> myBlocks;
    std::size_t mySize = 0;
};

class FolderTree {
public:
    using Index = std::uint32_t;
    static constexpr Index None = 0xFFFFFFFFu;
    static constexpr Index Root = 0;

    // root exactly as the scanner was given it (its lines start with it).
    explicit FolderTree(std::string root);

    // One directory line: its size in 512-byte blocks and its path. A path outside the root is
    // counted in foreignLines() and changes nothing.
    void add(std::uint64_t blocks, std::string_view path);
    // The walk is over: folders still open keep the sums of what was seen below them.
    void finish();

    const std::string& rootPath() const { return myRoot; }
    // Every folder ever made, removed ones included (indices stay valid).
    std::size_t count() const { return myBlocks.size(); }
    std::uint64_t blocks(Index folder) const { return myBlocks[folder]; }
    Index parent(Index folder) const { return myParent[folder]; }
    std::string_view name(Index folder) const;
    // The path the scanner used for it (raw bytes).
    std::string path(Index folder) const;
    // Its line was read (as opposed to a folder still open, or one whose line never came).
    bool reported(Index folder) const { return (myFlags[folder] & Reported) != 0; }
    bool removed(Index folder) const { return (myFlags[folder] & Removed) != 0; }
    // folder is a valid index and neither it nor any ancestor was removed.
    bool present(Index folder) const;
    bool hasChildren(Index folder) const { return myFirstChild[folder] != None; }
    std::size_t depth(Index folder) const;
    // The folder at path, or None.
    Index find(std::string_view path) const;

    // Its children, largest first (equal sizes in the order they were found), removed ones left
    // out. The reference stays valid until the tree next changes.
    const std::vector<Index>& sortedChildren(Index folder) const;

    // Drops folder and everything below it; its size leaves every ancestor's. The root stays.
    void remove(Index folder);

    // Changes with every change to the tree, so a view can tell whether it must redraw.
    std::uint64_t generation() const { return myGeneration; }
    std::uint64_t foreignLines() const { return myForeignLines; }
    // What the arrays and the pool hold, in bytes.
    std::size_t memoryUsed() const;

private:
    enum Flag : std::uint8_t { Reported = 1, Removed = 2, ChildrenChanged = 4 };

    Index make(Index parent, std::string_view name);
    void grow(std::int64_t delta);  // every open folder's size changes by delta
    void changed(Index folder);     // folder's size or children changed: its parent resorts

    std::string myRoot;
    std::string myRootPrefix;  // what a child's path starts with
    BlockArray<Index> myParent;
    BlockArray<Index> myFirstChild;
    BlockArray<Index> myNextSibling;
    BlockArray<std::uint32_t> myNameOffset;
    BlockArray<std::uint64_t> myBlocks;
    mutable BlockArray<std::uint8_t> myFlags;
    // Names NUL-ended; a name never runs over the end of a block, so each is one string.
    std::vector<std::unique_ptr<char[]>> myNameBlocks;
    std::size_t myNamesEnd = 0;  // offset of the next free byte
    // The folders the walk is inside, root first.
    std::vector<Index> myOpen;
    std::uint64_t myGeneration = 0;
    std::uint64_t myForeignLines = 0;
    mutable std::unordered_map<Index, std::vector<Index>> mySorted;
};

}  // namespace qv::app
