#include "ParentDirectoryCache.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>

#include "qv/core/FileIO.h"
#include "qv/fs/ChildPath.h"

namespace qv::fs {

ParentDirectoryCache::Resolved ParentDirectoryCache::resolve(const std::string& path) {
    if (path.size() >= PATH_MAX) {
        return {-1, path.c_str()};
    }
    const std::string_view parent = builtParent(path);
    if (parent.empty()) {
        return {AT_FDCWD, path.c_str()};
    }
    if (!myDirectory || parent != myPath) {
        moveTo(parent);
        if (!myDirectory) {
            return {AT_FDCWD, path.c_str()};
        }
    }
    return {myDirectory.get(), path.c_str() + path.rfind('/') + 1};
}

namespace {

// The one plain name (not "." or "..") that target adds to directory, or
// empty when target is not exactly one level below it.
std::string_view oneLevelBelow(std::string_view directory, std::string_view target) {
    if (target.size() <= directory.size() || !target.starts_with(directory)) {
        return {};
    }
    std::string_view rest = target.substr(directory.size());
    if (!directory.ends_with('/') && !rest.starts_with('/')) {
        return {};  // "/a/bc" does not continue "/a/b"
    }
    while (rest.starts_with('/')) rest.remove_prefix(1);
    if (rest.empty() || rest.find('/') != std::string_view::npos || rest == "." || rest == "..") {
        return {};
    }
    return rest;
}

}  // namespace

void ParentDirectoryCache::moveTo(std::string_view parent) {
    core::UniqueFd next;
    // One name down from the handle just used, without following a symbolic
    // link, finds what a lookup of the whole path finds. Going anywhere else
    // from a held handle (up through "..", or back to one kept from before)
    // would assume that the directories on the way were not renamed since.
    if (std::string_view down = oneLevelBelow(myPath, parent); myDirectory && !down.empty()) {
        next.reset(
            ::openat(myDirectory.get(), std::string(down).c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    if (!next) {
        next = core::openFile(std::string(parent), O_PATH | O_DIRECTORY).value_or(core::UniqueFd());
    }
    myDirectory = std::move(next);
    myPath = myDirectory ? std::string(parent) : std::string();
}

}  // namespace qv::fs
