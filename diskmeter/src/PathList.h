#pragma once

// The child paths of one directory, kept end to end in one buffer so that
// listing a directory costs no allocation per entry.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qv::diskmeter {

class PathList {
public:
    void append(std::string_view parent, std::string_view name);
    std::size_t size() const { return myEnds.size(); }
    std::string_view operator[](std::size_t index) const;

private:
    std::string myBytes;
    std::vector<std::size_t> myEnds;
};

// The path of entry name inside parent: "/" then the name below "/",
// otherwise parent, "/" and name, with nothing normalised.
std::string buildPath(std::string_view parent, std::string_view name);
void appendBuiltPath(std::string& out, std::string_view parent, std::string_view name);

}  // namespace qv::diskmeter
