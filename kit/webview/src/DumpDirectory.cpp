#include "DumpDirectory.h"

#include <qv/core/FileIO.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ranges>
#include <vector>

namespace qv::kit {
namespace {

// The components of a relative path; none when one of them may not be followed.
std::optional<std::vector<std::string>> componentsOf(std::string_view path) {
    if (path.find('\0') != std::string_view::npos) return std::nullopt;
    std::vector<std::string> components;
    for (auto part : path | std::views::split('/')) {
        std::string component(part.begin(), part.end());
        if (component.empty() || component == ".") continue;
        if (component == "..") return std::nullopt;
        components.push_back(std::move(component));
    }
    return components;
}

constexpr int directoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The directory part of a file's components, as a relative path.
std::string parentOf(const std::vector<std::string>& components) {
    std::string parent;
    for (std::size_t i = 0; i + 1 < components.size(); ++i) parent += components[i] + "/";
    return parent;
}

}  // namespace

bool DumpDirectory::isAcceptablePath(std::string_view path) {
    const auto components = componentsOf(path);
    return components && !components->empty();
}

std::string DumpDirectory::target(std::string_view path) const {
    if (path.starts_with('/')) return myRoot + std::string(path);
    return myRoot + "/" + std::string(path);
}

std::optional<qv::core::UniqueFd> DumpDirectory::openDirectory(std::string_view path, bool create) const {
    const auto components = componentsOf(path);
    if (!components) return std::nullopt;
    // The root is the host's choice (it may be a link, as /tmp is on some systems); below it
    // nothing is followed, and only this user's own directories are entered.
    qv::core::UniqueFd directory(::open(myRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!directory) return std::nullopt;
    for (const auto& component : *components) {
        if (create && ::mkdirat(directory.get(), component.c_str(), 0700) != 0 && errno != EEXIST) {
            return std::nullopt;
        }
        qv::core::UniqueFd next(::openat(directory.get(), component.c_str(), directoryFlags));
        struct stat status {};
        if (!next || ::fstat(next.get(), &status) != 0 || status.st_uid != ::geteuid()) return std::nullopt;
        directory = std::move(next);
    }
    return directory;
}

bool DumpDirectory::makeDirectory(std::string_view path) const { return openDirectory(path, true).has_value(); }

bool DumpDirectory::makeParentDirectory(std::string_view path) const {
    const auto components = componentsOf(path);
    if (!components || components->empty()) return false;
    return makeDirectory(parentOf(*components));
}

bool DumpDirectory::write(std::string_view path, qv::core::ByteView bytes) const {
    const auto components = componentsOf(path);
    if (!components || components->empty()) return false;
    const auto directory = openDirectory(parentOf(*components), false);
    if (!directory) return false;
    qv::core::UniqueFd file(::openat(directory->get(), components->back().c_str(),
                                     O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600));
    if (!file) return false;
    // Someone else's file, a device or a second link to a file elsewhere is left alone.
    struct stat status {};
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid() ||
        status.st_nlink != 1) {
        return false;
    }
    if (::ftruncate(file.get(), 0) != 0) return false;
    return qv::core::writeAll(file.get(), bytes).has_value();
}

}  // namespace qv::kit
