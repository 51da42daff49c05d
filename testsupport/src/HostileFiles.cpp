/*
 * Lays out labels and paths first, then makes the entries in that order. A step that fails throws
 * with the path concerned, and entries made before it are removed with the temporary folder.
 */
#include "testsupport/HostileFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

namespace qv::testsupport {
namespace {

void check(bool made, const std::string& what) {
    if (!made) throw std::runtime_error("cannot make " + what);
}

}  // namespace

std::vector<HostileFile> makeHostileFiles(const TempDirectory& folder, std::string_view suffix,
                                          unsigned long long sparseSize) {
    const std::string tail(suffix);
    // The calls below pick these entries by index, so a change of order here must be made there
    // too.
    std::vector<HostileFile> files = {
        {"a FIFO", folder / ("fifo" + tail)},
        {"a link to /dev/zero", folder / ("zero" + tail)},
        {"a directory", folder / ("directory" + tail)},
        {"a link to a FIFO", folder / ("fifo-link" + tail)},
        {"a sparse file of " + std::to_string(sparseSize >> 20) + " MiB", folder / ("sparse" + tail), true},
    };
    check(::mkfifo(files[0].path.c_str(), 0600) == 0, files[0].path);
    check(::symlink("/dev/zero", files[1].path.c_str()) == 0, files[1].path);
    check(::mkdir(files[2].path.c_str(), 0700) == 0, files[2].path);
    check(::symlink(files[0].path.c_str(), files[3].path.c_str()) == 0, files[3].path);
    const int sparse = ::open(files[4].path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    check(sparse >= 0, files[4].path);
    // The outcome is kept until the descriptor is closed, because check throws and would leave it
    // open.
    const bool sized = ::ftruncate(sparse, static_cast<off_t>(sparseSize)) == 0;
    ::close(sparse);
    check(sized, files[4].path);
    return files;
}

}  // namespace qv::testsupport
