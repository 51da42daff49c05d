#pragma once

// The help book's files as the viewer reads them: every one resolved beneath a folder of the
// book (the language folder for pages and indexes, the shared folder for pictures), named
// without "..", reached through no link that leaves the folder, a regular file opened without
// blocking and no larger than a bound. Whatever the indexes or the pages name, nothing else is
// read or shown.

#include <qv/core/FileBeneath.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv::help {

// Far above any real help page or index; a bound so that no file can exhaust memory.
inline constexpr std::uint64_t maximumBookFileSize = std::uint64_t{256} << 20;

class BookFolder {
public:
    BookFolder() = default;
    // The folder at path; an empty one (that reads nothing) when it cannot be opened.
    explicit BookFolder(std::string path);

    const std::string& path() const { return myPath; }
    bool isOpen() const { return myDescriptor.isValid(); }
    int descriptor() const { return myDescriptor.get(); }
    // The name of an absolute path inside this folder ("a/b.html"), by its text alone: none for
    // a path outside it, the folder itself, or one with a ".." component.
    std::optional<std::string> nameOf(std::string_view absolutePath) const;
    // The bytes of the regular file at relative, or none.
    std::optional<std::string> read(std::string_view relative) const;
    // The same for an absolute path inside the folder.
    std::optional<std::string> readPath(std::string_view absolutePath) const;
    // What relative names inside the folder, as identifyBeneath tells it (a regular file or a
    // folder, reached through no link out), without opening anything where no link is on the way.
    qv::core::Result<qv::core::FileIdentity> identify(std::string_view relative) const;
    // Whether relative names a regular file (or, when directoryToo, a folder) inside the folder.
    bool holds(std::string_view relative, bool directoryToo = false) const;
    // Whether a page may show relative: a regular file or folder inside, or a name missing below
    // a folder inside (a search, a missing page). A name behind a link out, or of a FIFO or
    // device, is not admitted.
    bool admits(std::string_view relative) const;

private:
    std::string myPath;
    qv::core::UniqueFd myDescriptor;
};

}  // namespace qv::help
