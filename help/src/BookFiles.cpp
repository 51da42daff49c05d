#include "BookFiles.h"

#include <cerrno>

namespace qv::help {

BookFolder::BookFolder(std::string path) : myPath(std::move(path)) {
    while (myPath.size() > 1 && myPath.back() == '/') myPath.pop_back();
    if (auto opened = qv::core::openFolder(myPath)) myDescriptor = std::move(*opened);
}

std::optional<std::string> BookFolder::nameOf(std::string_view absolutePath) const {
    if (myPath.empty() || !absolutePath.starts_with(myPath)) return std::nullopt;
    auto rest = absolutePath.substr(myPath.size());
    if (!rest.starts_with('/')) return std::nullopt;
    while (rest.starts_with('/')) rest.remove_prefix(1);
    if (!qv::core::isNameBeneath(rest)) return std::nullopt;
    return std::string(rest);
}

std::optional<std::string> BookFolder::read(std::string_view relative) const {
    if (!isOpen()) return std::nullopt;
    auto bytes = qv::core::readFileBeneath(myDescriptor.get(), relative, maximumBookFileSize);
    if (!bytes) return std::nullopt;
    return std::move(*bytes);
}

std::optional<std::string> BookFolder::readPath(std::string_view absolutePath) const {
    const auto name = nameOf(absolutePath);
    return name ? read(*name) : std::nullopt;
}

bool BookFolder::holds(std::string_view relative, bool directoryToo) const {
    if (!isOpen()) return false;
    const auto identity = qv::core::identifyBeneath(myDescriptor.get(), relative);
    return identity && (directoryToo || !identity->isDirectory);
}

bool BookFolder::admits(std::string_view relative) const {
    if (!isOpen()) return false;
    // The name itself, or else the nearest folder above it that exists, must resolve inside:
    // only a name that is missing all the way up to there may be shown (as a missing page).
    auto name = relative;
    for (bool missing = false;; missing = true) {
        while (name.ends_with('/')) name.remove_suffix(1);
        if (name.empty()) return true;
        const auto identity = qv::core::identifyBeneath(myDescriptor.get(), name);
        if (identity) return !missing || identity->isDirectory;
        if (identity.error().code() != ENOENT) return false;
        const auto slash = name.find_last_of('/');
        name = slash == std::string_view::npos ? std::string_view() : name.substr(0, slash);
    }
}

}  // namespace qv::help
