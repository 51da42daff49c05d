#pragma once

// Test helpers: a private temporary directory under $TMPDIR that removes
// itself with everything in it (also trees deeper than PATH_MAX), and small
// file utilities.

#include <cstddef>
#include <string>
#include <vector>

namespace testsupport {

class TempDirectory {
public:
    TempDirectory();
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::string& path() const { return myPath; }
    // path() joined with a relative path.
    std::string operator/(const std::string& relative) const { return myPath + "/" + relative; }

    // Makes a directory (and its parents) below the temporary directory.
    std::string makeDirectory(const std::string& relative) const;
    // Writes size bytes of data into a new file, making its parents.
    std::string makeFile(const std::string& relative, std::size_t size) const;

private:
    std::string myPath;
};

// Writes the bytes into path, replacing what was there.
void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);
// Allocated 512-byte blocks of the file, as lstat tells them.
long long blocksOf(const std::string& path);
// The names in a directory (without "." and ".."), in the order the file system lists them.
std::vector<std::string> namesInReadOrder(const std::string& directory);
// Removes a tree with descriptor-relative calls, so depth does not matter.
void removeTree(const std::string& path);

}  // namespace testsupport
