/*
 * Makes a uniquely named directory for a test and removes it with its whole tree in the
 * destructor, alongside small helpers to write, read and list files. Removal works from open
 * directory descriptors and single names, so no long path is ever built.
 */
#include "TempDirectory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {
namespace {

// Makes each directory that is followed by a slash: "/a/b/f" gives "/a" and "/a/b" but not "f".
// Directories that already exist just make mkdir fail, which is ignored.
void makeParents(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        ::mkdir(path.substr(0, slash).c_str(), 0755);
    }
}

// Empties the directory open as fd, then closes fd.
void removeContents(int fd) {
    // On success the stream takes over fd, and closedir closes it at the end; only on failure must
    // fd be closed by hand.
    DIR* directory = ::fdopendir(fd);
    if (!directory) {
        ::close(fd);
        return;
    }
    while (dirent* entry = ::readdir(directory)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        // Without AT_REMOVEDIR this removes anything but a directory, so what fails here is tried
        // as a directory next.
        if (::unlinkat(fd, name.c_str(), 0) == 0) {
            continue;
        }
        // O_NOFOLLOW keeps the descent inside the tree. The recursive call closes child, and the
        // directory can be removed only once it is empty.
        int child = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child >= 0) {
            removeContents(child);
            ::unlinkat(fd, name.c_str(), AT_REMOVEDIR);
        }
    }
    ::closedir(directory);
}

}  // namespace

TempDirectory::TempDirectory() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/qv-test-XXXXXX";
    // mkdtemp replaces the X characters in place, so pattern holds the real path afterwards.
    if (!::mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot make a temporary directory in " + pattern);
    }
    myPath = pattern;
}

TempDirectory::~TempDirectory() { removeTree(myPath); }

std::string TempDirectory::makeDirectory(const std::string& relative) const {
    std::string path = *this / relative;
    // The added slash makes makeParents create the last component as well.
    makeParents(path + "/");
    return path;
}

std::string TempDirectory::makeFile(const std::string& relative, std::size_t size) const {
    std::string path = *this / relative;
    makeParents(path);
    writeFile(path, std::string(size, 'x'));
    return path;
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

long long blocksOf(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        throw std::runtime_error("cannot lstat " + path);
    }
    return static_cast<long long>(status.st_blocks);
}

std::vector<std::string> namesInReadOrder(const std::string& directory) {
    std::vector<std::string> names;
    // A directory that cannot be opened gives an empty list, not an error.
    if (DIR* listing = ::opendir(directory.c_str())) {
        while (dirent* entry = ::readdir(listing)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        ::closedir(listing);
    }
    return names;
}

void removeTree(const std::string& path) {
    // If path is itself a symbolic link or a plain file, this open fails and only that entry is
    // unlinked; a link's target stays untouched.
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        removeContents(fd);
        ::rmdir(path.c_str());
    } else {
        ::unlink(path.c_str());
    }
}

}  // namespace testsupport
