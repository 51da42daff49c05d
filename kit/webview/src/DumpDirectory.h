#pragma once

// Writing a page's debugging copies into a shared directory such as /tmp without being led
// anywhere else: paths are taken relative to the directory (leading "/" ignored), ".." and
// NUL bytes are refused, every directory below the root is opened relative to its parent's
// descriptor with symbolic links refused and must belong to this user, directories are made
// 0700 and files 0600, and an existing file is only replaced when it is a plain file of this
// user with no other links.

#include <qv/core/Bytes.h>
#include <qv/core/UniqueFd.h>

#include <optional>
#include <string>
#include <string_view>

namespace qv::kit {

class DumpDirectory {
public:
    explicit DumpDirectory(std::string root) : myRoot(std::move(root)) {}

    // Whether path may be written below the directory at all (no "..", no NUL, not empty).
    static bool isAcceptablePath(std::string_view path);
    // root joined with the path, as log lines name it.
    std::string target(std::string_view path) const;
    // Makes the directory at path (with its parents) / the parent directory of the file at path.
    bool makeDirectory(std::string_view path) const;
    bool makeParentDirectory(std::string_view path) const;
    // Writes the whole file at path; its directory must exist.
    bool write(std::string_view path, qv::core::ByteView bytes) const;

private:
    // The directory at the components of path, opened (and made when create is set) one
    // component at a time; none when a component is refused or missing.
    std::optional<qv::core::UniqueFd> openDirectory(std::string_view path, bool create) const;

    std::string myRoot;
};

}  // namespace qv::kit
