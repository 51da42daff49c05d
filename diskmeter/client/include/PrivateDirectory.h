#pragma once

// A fresh directory only this user can enter (mkdtemp under $TMPDIR, or
// /tmp), for the scan's output and control files. Going away, it removes the
// files it was told about and then itself.

#include <optional>
#include <string>
#include <vector>

namespace qv::scanreader {

class PrivateDirectory {
public:
    static std::optional<PrivateDirectory> create(const std::string& prefix);
    PrivateDirectory(PrivateDirectory&& other) noexcept;
    PrivateDirectory& operator=(PrivateDirectory&&) = delete;
    ~PrivateDirectory();

    const std::string& path() const { return myPath; }
    // The path of a file inside, removed with the directory.
    std::string file(const std::string& name);

private:
    explicit PrivateDirectory(std::string path) : myPath(std::move(path)) {}
    std::string myPath;
    std::vector<std::string> myFiles;
};

}  // namespace qv::scanreader
