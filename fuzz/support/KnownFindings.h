#pragma once

// Faults the fuzzers found in code owned elsewhere, reported and not yet fixed (fuzz/README.md
// lists them with their reproducers in fuzz/findings/). While one is open, its harness steers
// around it, so that a run goes on looking for new faults instead of finding the same one again.
// QV_FUZZ_KNOWN=1 in the environment turns the steering off, to check a fix.

#include <cstdlib>
#include <string_view>

namespace qv::fuzz {

inline bool steerAroundKnownFindings() {
    static const bool steer = [] {
        const char* setting = std::getenv("QV_FUZZ_KNOWN");
        return !(setting && std::string_view(setting) == "1");
    }();
    return steer;
}

}  // namespace qv::fuzz
