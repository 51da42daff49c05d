#pragma once

// A private directory under $TMPDIR (or /tmp) that removes itself with
// everything in it, however deep the tree below it has grown.

#include <cstddef>
#include <string>
#include <string_view>

namespace qv::testsupport {

class TempDirectory {
public:
    // Throws std::runtime_error when no directory can be made.
    TempDirectory();
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::string& path() const { return myPath; }
    // path() joined with a relative path.
    std::string operator/(std::string_view relative) const { return myPath + "/" + std::string(relative); }

    // Makes a directory (and its parents) below the temporary directory.
    std::string makeDirectory(std::string_view relative) const;
    // Writes the bytes into a file below the temporary directory, making its parents.
    std::string write(std::string_view relative, std::string_view bytes) const;
    // A file of size filler bytes, for tests that only care how much space it takes.
    std::string makeFile(std::string_view relative, std::size_t size) const;

private:
    std::string myPath;
};

// Removes a file or a whole tree with descriptor-relative calls, so depth does
// not matter; symbolic links are removed, never followed.
void removeTree(const std::string& path);

}  // namespace qv::testsupport
