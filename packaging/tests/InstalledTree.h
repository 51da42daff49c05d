#pragma once

// This build installed with `cmake --install` into a private prefix, once per test program,
// and removed with it. Paths below the prefix follow the build's GNUInstallDirs folders.

#include <string>
#include <string_view>

#include "testsupport/TempDirectory.h"

namespace qv::packaging::tests {

class InstalledTree {
public:
    // Installs on first use; throws std::runtime_error with cmake's output when that fails.
    static const InstalledTree& shared();

    const std::string& prefix() const { return myPrefix.path(); }
    std::string program(std::string_view name) const;      // bindir/name
    std::string library(std::string_view relative) const;  // libdir/relative
    std::string data(std::string_view relative) const;     // datadir/relative
    std::string previewBundle() const;

private:
    InstalledTree();
    testsupport::TempDirectory myPrefix;
};

// A report from the source tree's samples.
std::string sampleReport(std::string_view name);

}  // namespace qv::packaging::tests
