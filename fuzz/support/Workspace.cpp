/*
 * Makes one temporary directory per process, writes inputs into it and deletes it at normal exit;
 * an abort leaves it in place for inspection.
 */
#include "Workspace.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "qv/core/FileIO.h"

namespace qv::fuzz {

Workspace& Workspace::shared() {
    static Workspace workspace;
    return workspace;
}

Workspace::Workspace() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/qv-fuzz-XXXXXX";
    // Replaces the six X's in the string itself, so pattern then holds the real path.
    if (!::mkdtemp(pattern.data())) {
        std::perror("fuzz workspace");
        std::abort();
    }
    myPath = std::move(pattern);
}

Workspace::~Workspace() {
    // The overload with an error code reports failure without throwing, which a destructor must
    // not do.
    std::error_code ignored;
    std::filesystem::remove_all(myPath, ignored);
}

std::string Workspace::write(std::string_view name, core::ByteView bytes) const {
    std::string target = file(name);
    if (auto written = core::writeFile(target, bytes); !written) {
        std::fprintf(stderr, "fuzz workspace: %s\n", written.error().description().c_str());
        std::abort();
    }
    return target;
}

std::string Workspace::write(std::string_view name, std::string_view text) const {
    // Passes the length along, so NUL bytes inside the text are written too.
    return write(name, core::ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace qv::fuzz
