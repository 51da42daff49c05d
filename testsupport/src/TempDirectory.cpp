#include "testsupport/TempDirectory.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "testsupport/Files.h"

namespace qv::testsupport {
namespace {

std::string parentOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

// Empties the directory open as fd, then closes fd. Each level holds one
// descriptor and names only its own entries, so no path ever grows long.
void removeContents(int fd) {
    DIR* directory = ::fdopendir(fd);
    if (!directory) {
        ::close(fd);
        return;
    }
    while (dirent* entry = ::readdir(directory)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (::unlinkat(fd, entry->d_name, 0) == 0) continue;
        // O_NOFOLLOW: a link is never entered, so nothing outside the tree is touched.
        const int child = ::openat(fd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child >= 0) {
            removeContents(child);
            ::unlinkat(fd, entry->d_name, AT_REMOVEDIR);
        }
    }
    ::closedir(directory);
}

}  // namespace

TempDirectory::TempDirectory() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/qv-test-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory in " + pattern);
    myPath = pattern;
}

TempDirectory::~TempDirectory() { removeTree(myPath); }

std::string TempDirectory::makeDirectory(std::string_view relative) const {
    std::string path = *this / relative;
    if (!makeDirectories(path)) throw std::runtime_error("cannot make the directory " + path);
    return path;
}

std::string TempDirectory::write(std::string_view relative, std::string_view bytes) const {
    std::string path = *this / relative;
    makeDirectories(parentOf(path));
    writeFile(path, bytes);
    return path;
}

std::string TempDirectory::makeFile(std::string_view relative, std::size_t size) const {
    return write(relative, std::string(size, 'x'));
}

void removeTree(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        removeContents(fd);
        ::rmdir(path.c_str());
    } else {
        ::unlink(path.c_str());
    }
}

}  // namespace qv::testsupport
