#include "BookFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <qv/core/FileIO.h>
#include <qv/core/Format.h>

#include <cerrno>
#include <string>

namespace qv::help {
namespace {

qv::core::Error missing(const std::string& name) {
    return qv::core::posixError(ENOENT, qv::core::format("Failed to open %@", name));
}

}  // namespace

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

qv::core::Result<qv::core::FileIdentity> BookFolder::identify(std::string_view relative) const {
    // One statx per component, none following a link: a name of folders and a regular file
    // alone is known without opening it (a book's pages are looked at on every start). Anything
    // else on the way (a link, which may stay inside or lead out, a FIFO, an error other than a
    // missing name) is judged by opening it beneath the folder, exactly as before.
    if (isOpen() && qv::core::isNameBeneath(relative)) {
        const std::string name(relative);
        struct statx status{};
        bool plain = true;
        for (std::size_t slash = name.find('/'); plain && slash != std::string::npos; slash = name.find('/', slash + 1)) {
            if (slash == 0 || name[slash - 1] == '/') continue;
            const std::string folder = name.substr(0, slash);
            if (::statx(myDescriptor.get(), folder.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_TYPE,
                        &status) != 0) {
                if (errno == ENOENT) return qv::core::failure(missing(name));
                plain = false;
            } else {
                plain = S_ISDIR(status.stx_mode);
            }
        }
        if (plain) {
            constexpr unsigned wanted = STATX_TYPE | STATX_INO | STATX_SIZE | STATX_MTIME;
            if (::statx(myDescriptor.get(), name.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, wanted, &status) != 0) {
                if (errno == ENOENT) return qv::core::failure(missing(name));
            } else if ((status.stx_mask & wanted) == wanted && (S_ISREG(status.stx_mode) || S_ISDIR(status.stx_mode))) {
                return qv::core::FileIdentity{
                    static_cast<std::uint64_t>(makedev(status.stx_dev_major, status.stx_dev_minor)), status.stx_ino,
                    status.stx_size,
                    static_cast<std::int64_t>(status.stx_mtime.tv_sec) * 1'000'000'000 + status.stx_mtime.tv_nsec,
                    S_ISDIR(status.stx_mode)};
            }
        }
    }
    return qv::core::identifyBeneath(myDescriptor.get(), relative);
}

bool BookFolder::holds(std::string_view relative, bool directoryToo) const {
    if (!isOpen()) return false;
    const auto identity = identify(relative);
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
