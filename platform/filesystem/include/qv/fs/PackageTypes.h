#pragma once

// Which directories are packages: bundles that are shown to users as one file.

#include <string_view>

namespace qv::fs {

// True when the last component of path (trailing slashes ignored) has an
// extension of a bundle or package type; compared without regard to case.
// Only meaningful for directories.
bool hasPackageExtension(std::string_view path);

}  // namespace qv::fs
