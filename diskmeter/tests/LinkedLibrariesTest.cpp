// diskmeter starts as a small program: the core and the C and C++ run-time
// libraries, and nothing that would bring GLib, ICU or other frameworks of
// ours into its start-up.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "testsupport/RunProgram.h"

namespace {

// The DT_NEEDED entries of an ELF file, as readelf lists them.
std::set<std::string> neededLibraries(const std::string& file) {
    const auto result = qv::testsupport::runProgram({READELF_PATH, "--dynamic", "--wide", file}, {"LC_ALL=C"});
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    std::set<std::string> needed;
    const std::string marker = "(NEEDED)";
    for (std::size_t at = 0; (at = result.standardOutput.find(marker, at)) != std::string::npos;) {
        const std::size_t open = result.standardOutput.find('[', at);
        const std::size_t close = result.standardOutput.find(']', open);
        if (open == std::string::npos || close == std::string::npos) break;
        needed.insert(result.standardOutput.substr(open + 1, close - open - 1));
        at = close;
    }
    return needed;
}

const std::set<std::string> runtimeLibraries = {"libstdc++.so.6", "libm.so.6", "libgcc_s.so.1", "libc.so.6",
                                                "ld-linux-x86-64.so.2"};

bool isRuntime(const std::string& library) {
#ifdef QV_SANITIZED_BUILD
    for (const char* sanitizer : {"libasan.so", "libubsan.so", "libtsan.so"}) {
        if (library.starts_with(sanitizer)) return true;
    }
#endif
    return runtimeLibraries.contains(library);
}

// The core by its link name, unversioned or with its version after it.
bool isCore(const std::string& library) {
    const std::string name = "libQVCore.so";
    if (library == name) return true;
    if (!library.starts_with(name + ".") || library.size() == name.size() + 1) return false;
    return library.find_first_not_of("0123456789.", name.size() + 1) == std::string::npos;
}

TEST(LinkedLibraries, TheProgramNeedsOnlyTheCoreAndTheRuntime) {
    const std::set<std::string> needed = neededLibraries(DISKMETER_PROGRAM);
    // Both present, so that a listing that could not be read does not pass for a clean one.
    EXPECT_EQ(std::count_if(needed.begin(), needed.end(), isCore), 1) << "diskmeter does not link the core";
    EXPECT_TRUE(needed.contains("libc.so.6"));
    for (const std::string& library : needed) {
        EXPECT_TRUE(isCore(library) || isRuntime(library)) << "diskmeter needs " << library;
    }
}

TEST(LinkedLibraries, TheCoreNeedsOnlyTheRuntime) {
    const std::set<std::string> needed = neededLibraries(QV_CORE_LIBRARY);
    EXPECT_TRUE(needed.contains("libc.so.6"));
    for (const std::string& library : needed) {
        EXPECT_TRUE(isRuntime(library)) << "libQVCore.so needs " << library;
    }
}

}  // namespace
