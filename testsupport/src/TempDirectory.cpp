#include "testsupport/TempDirectory.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "qv/core/FileIO.h"
#include "qv/core/UniqueFd.h"
#include "testsupport/Files.h"

namespace qv::testsupport {
namespace {

std::string parentOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

// Empties the directory open as directory. Each level holds one descriptor
// and names only its own entries, so no path ever grows long.
void removeContents(core::UniqueFd directory) {
    const int fd = directory.get();
    // The listing takes the descriptor over and closes it with itself.
    std::unique_ptr<DIR, int (*)(DIR*)> listing{::fdopendir(fd), &::closedir};
    if (!listing) return;
    directory.release();
    while (dirent* entry = ::readdir(listing.get())) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (::unlinkat(fd, entry->d_name, 0) == 0) continue;
        // O_NOFOLLOW: a link is never entered, so nothing outside the tree is touched.
        core::UniqueFd child(::openat(fd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (child) {
            removeContents(std::move(child));
            ::unlinkat(fd, entry->d_name, AT_REMOVEDIR);
        }
    }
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
    if (auto directory = core::openFile(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW)) {
        removeContents(std::move(*directory));
        ::rmdir(path.c_str());
    } else {
        ::unlink(path.c_str());
    }
}

}  // namespace qv::testsupport
