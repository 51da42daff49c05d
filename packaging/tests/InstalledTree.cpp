/*
 * Installs the build into a temporary prefix and turns names into paths below it, using the folder
 * names the build was configured with. The install happens in the constructor, so a tree that
 * callers can reach has been installed successfully.
 */
#include "InstalledTree.h"

#include <stdexcept>

#include "testsupport/RunProgram.h"

namespace qv::packaging::tests {

InstalledTree::InstalledTree() {
    const auto installed =
        testsupport::runProgram({QV_TEST_CMAKE, "--install", QV_TEST_BUILD_DIR, "--prefix", myPrefix.path()});
    if (installed.exitStatus != 0) {
        throw std::runtime_error("cmake --install failed:\n" + installed.standardOutput + installed.standardError);
    }
}

const InstalledTree& InstalledTree::shared() {
    // The static local is initialised once, even with concurrent callers. If the constructor
    // throws, it stays uninitialised and the next call installs again into a new prefix.
    static const InstalledTree tree;
    return tree;
}

std::string InstalledTree::program(std::string_view name) const {
    return myPrefix / (std::string(QV_TEST_BINDIR) + "/" + std::string(name));
}

std::string InstalledTree::library(std::string_view relative) const {
    return myPrefix / (std::string(QV_TEST_LIBDIR) + "/" + std::string(relative));
}

std::string InstalledTree::data(std::string_view relative) const {
    return myPrefix / (std::string(QV_TEST_DATADIR) + "/" + std::string(relative));
}

std::string InstalledTree::previewBundle() const { return myPrefix / QV_TEST_PREVIEW_BUNDLE; }

std::string sampleReport(std::string_view name) {
    return std::string(QV_TEST_SOURCE_DIR) + "/preview/samples/" + std::string(name);
}

}  // namespace qv::packaging::tests
