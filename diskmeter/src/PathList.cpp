/*
 * Joins paths into one buffer and cuts them out by their end offsets.
 */
#include "PathList.h"

namespace qv::diskmeter {

void PathList::append(std::string_view parent, std::string_view name) {
    appendBuiltPath(myBytes, parent, name);
    myEnds.push_back(myBytes.size());
}

std::string_view PathList::operator[](std::size_t index) const {
    // With ends 4 and 9, path 1 is bytes 4 to 8.
    std::size_t begin = index == 0 ? 0 : myEnds[index - 1];
    return std::string_view(myBytes).substr(begin, myEnds[index] - begin);
}

}  // namespace qv::diskmeter
