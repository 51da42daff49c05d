#include "ParentDirectoryCache.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <utility>

namespace filesystem {

ParentDirectoryCache::~ParentDirectoryCache() {
    for (Slot& slot : mySlots) {
        if (slot.fd >= 0) ::close(slot.fd);
    }
}

ParentDirectoryCache::Resolved ParentDirectoryCache::resolve(const std::string& path) {
    if (path.size() >= PATH_MAX) {
        return {-1, path.c_str()};
    }
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash + 1 == path.size()) {
        return {AT_FDCWD, path.c_str()};
    }
    const std::string_view parent = slash == 0 ? std::string_view("/") : std::string_view(path).substr(0, slash);
    if (mySlots[0].fd < 0 || parent != mySlots[0].directory) {
        moveTo(parent);
        if (mySlots[0].fd < 0) {
            return {AT_FDCWD, path.c_str()};
        }
    }
    return {mySlots[0].fd, path.c_str() + slash + 1};
}

std::string ParentDirectoryCache::hop(const Slot& from, std::string_view target) {
    if (from.fd < 0 || from.directory.empty()) {
        return {};
    }
    std::string_view current = from.directory;
    auto joinsAt = [](std::string_view shorter, std::string_view longer) {
        return longer.starts_with(shorter) && longer.size() > shorter.size() &&
               (shorter.ends_with('/') || longer[shorter.size()] == '/');
    };
    if (joinsAt(current, target)) {
        std::string_view down = target.substr(current.size());
        while (down.starts_with('/')) down.remove_prefix(1);
        return std::string(down);
    }
    if (joinsAt(target, current)) {
        // One ".." for every component between them; the walk only ever
        // stands in real directories below its root, so ".." is the parent
        // the path names.
        std::string up;
        std::string_view rest = current.substr(target.size());
        for (std::size_t i = 0; i < rest.size(); ++i) {
            if (rest[i] != '/' && (i == 0 || rest[i - 1] == '/')) up += up.empty() ? ".." : "/..";
        }
        return up;
    }
    return {};
}

void ParentDirectoryCache::moveTo(std::string_view parent) {
    if (mySlots[1].fd >= 0 && parent == mySlots[1].directory) {
        std::swap(mySlots[0], mySlots[1]);
        return;
    }
    const std::string relative = hop(mySlots[0], parent);
    int next = relative.empty() ? ::open(std::string(parent).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)
                                : ::openat(mySlots[0].fd, relative.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (mySlots[1].fd >= 0) ::close(mySlots[1].fd);
    mySlots[1] = std::move(mySlots[0]);
    mySlots[0] = Slot{next >= 0 ? std::string(parent) : std::string(), next};
}

}  // namespace filesystem
