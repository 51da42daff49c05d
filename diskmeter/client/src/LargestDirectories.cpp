/*
 * Keeps the highest-ranking entries of a stream in a heap bounded by myLimit, so memory does not
 * grow with the number of directories added. Each addition gets a running number that settles
 * ties, and the ranking that guards the heap also sorts the final list.
 */
#include "LargestDirectories.h"

#include <algorithm>

namespace qv::scanreader {
namespace {

// "Comes before" in the result: larger, or as large and seen earlier.
template <class Entry>
bool ranksHigher(const Entry& a, const Entry& b) {
    return a.size.blocks != b.size.blocks ? a.size.blocks > b.size.blocks : a.order < b.order;
}

}  // namespace

void LargestDirectories::add(std::uint64_t blocks, const std::string& path) {
    Entry entry{{blocks, path}, mySeen++};
    // With "ranks higher" in the place of "less than", the standard heap keeps its lowest-ranking
    // entry at the front, the one to give up next.
    auto heapOrder = [](const Entry& a, const Entry& b) { return ranksHigher(a, b); };
    if (myHeap.size() < myLimit) {
        myHeap.push_back(std::move(entry));
        std::push_heap(myHeap.begin(), myHeap.end(), heapOrder);
    } else if (myLimit > 0 && ranksHigher(entry, myHeap.front())) {
        std::pop_heap(myHeap.begin(), myHeap.end(), heapOrder);
        myHeap.back() = std::move(entry);
        std::push_heap(myHeap.begin(), myHeap.end(), heapOrder);
    }
}

std::vector<DirectorySize> LargestDirectories::largestFirst() const {
    std::vector<Entry> sorted = myHeap;
    // Sorts a copy, so the heap stays intact and more entries can be added afterwards.
    std::sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) { return ranksHigher(a, b); });
    std::vector<DirectorySize> result;
    for (Entry& entry : sorted) result.push_back(std::move(entry.size));
    return result;
}

}  // namespace qv::scanreader
