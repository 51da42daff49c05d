#include "ParentDirectoryCache.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <utility>

#include "qv/core/FileIO.h"

namespace qv::fs {

ParentDirectoryCache::Resolved ParentDirectoryCache::resolve(const std::string& path) {
    if (path.size() >= PATH_MAX) {
        return {-1, path.c_str()};
    }
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash + 1 == path.size()) {
        return {AT_FDCWD, path.c_str()};
    }
    const std::string_view parent = slash == 0 ? std::string_view("/") : std::string_view(path).substr(0, slash);
    if (!mySlots[0].fd || parent != mySlots[0].directory) {
        moveTo(parent);
        if (!mySlots[0].fd) {
            return {AT_FDCWD, path.c_str()};
        }
    }
    return {mySlots[0].fd.get(), path.c_str() + slash + 1};
}

namespace {

// The components of text between its slashes; none may be "." or "..".
bool plainNames(std::string_view text, std::size_t& count) {
    count = 0;
    while (!text.empty()) {
        while (text.starts_with('/')) text.remove_prefix(1);
        if (text.empty()) break;
        std::string_view name = text.substr(0, text.find('/'));
        if (name == "." || name == "..") return false;
        ++count;
        text.remove_prefix(name.size());
    }
    return true;
}

// Whether longer is shorter followed by more components.
bool continues(std::string_view shorter, std::string_view longer) {
    return longer.size() > shorter.size() && longer.starts_with(shorter) &&
           (shorter.ends_with('/') || longer[shorter.size()] == '/');
}

}  // namespace

ParentDirectoryCache::Hop ParentDirectoryCache::hop(const Slot& from, std::string_view target) {
    if (!from.fd || from.directory.empty()) {
        return {};
    }
    std::string_view current = from.directory;
    std::size_t levels = 0;
    if (continues(current, target) && plainNames(target.substr(current.size()), levels) && levels == 1) {
        // One name down, opened without following a symbolic link, is
        // exactly what a lookup of the whole path finds.
        std::string_view down = target.substr(current.size());
        while (down.starts_with('/')) down.remove_prefix(1);
        return {std::string(down), from.enteredLevels + 1};
    }
    if (continues(target, current) && plainNames(current.substr(target.size()), levels) && levels > 0 &&
        levels <= from.enteredLevels) {
        // Back up through levels that were entered one real directory at a
        // time, so ".." leads where the path does (after a symbolic link it
        // would not, and such levels are not counted as entered).
        std::string up = "..";
        for (std::size_t i = 1; i < levels; ++i) up += "/..";
        return {std::move(up), from.enteredLevels - levels};
    }
    return {};
}

void ParentDirectoryCache::moveTo(std::string_view parent) {
    if (mySlots[1].fd && parent == mySlots[1].directory) {
        std::swap(mySlots[0], mySlots[1]);
        return;
    }
    Hop step = hop(mySlots[0], parent);
    core::UniqueFd next;
    if (!step.relative.empty()) {
        next.reset(::openat(mySlots[0].fd.get(), step.relative.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    if (!next) {
        step.enteredLevels = 0;  // a symbolic link, or no short way: look the whole path up
        next = core::openFile(std::string(parent), O_PATH | O_DIRECTORY).value_or(core::UniqueFd());
    }
    mySlots[1] = std::move(mySlots[0]);
    mySlots[0] = next ? Slot{std::string(parent), std::move(next), step.enteredLevels} : Slot{};
}

}  // namespace qv::fs
