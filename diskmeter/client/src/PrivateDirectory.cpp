/*
 * Makes a uniquely named temporary directory and removes it, with the files registered through
 * file(), when its owner is destroyed.
 */
#include "PrivateDirectory.h"

#include <unistd.h>

#include <cstdlib>

namespace qv::scanreader {

std::optional<PrivateDirectory> PrivateDirectory::create(const std::string& prefix) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    // mkdtemp overwrites the X's in place, so pattern holds the real path afterwards.
    if (!::mkdtemp(pattern.data())) {
        return std::nullopt;
    }
    return PrivateDirectory(pattern);
}

PrivateDirectory::PrivateDirectory(PrivateDirectory&& other) noexcept
    : myPath(std::move(other.myPath)), myFiles(std::move(other.myFiles)) {
    // An empty path tells the destructor that nothing is owned; otherwise the moved-from object
    // would delete the directory too.
    other.myPath.clear();
    other.myFiles.clear();
}

PrivateDirectory::~PrivateDirectory() {
    if (myPath.empty()) return;
    // Files go first because rmdir removes only an empty directory.
    for (const std::string& name : myFiles) ::unlink(name.c_str());
    ::rmdir(myPath.c_str());
}

std::string PrivateDirectory::file(const std::string& name) {
    // Only records the path; creating the file is left to the caller.
    myFiles.push_back(myPath + "/" + name);
    return myFiles.back();
}

}  // namespace qv::scanreader
