#pragma once

// A private directory for one fuzzing process: the readers under test take paths, so each input
// is written to a file here. Made on first use, removed with everything in it at exit.

#include <string>
#include <string_view>

#include "qv/core/Bytes.h"

namespace qv::fuzz {

class Workspace {
public:
    // The process's workspace; aborts when no directory can be made (nothing could be fuzzed).
    static Workspace& shared();

    const std::string& path() const { return myPath; }
    std::string file(std::string_view name) const { return myPath + "/" + std::string(name); }
    // Writes bytes to the named file (made or truncated) and returns its path; aborts on failure.
    std::string write(std::string_view name, core::ByteView bytes) const;
    std::string write(std::string_view name, std::string_view text) const;

    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

private:
    Workspace();
    std::string myPath;
};

}  // namespace qv::fuzz
