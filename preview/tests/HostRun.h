#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "qv/compression/DataCompression.h"
#include "testsupport/Files.h"
#include "testsupport/RunProgram.h"
#include "testsupport/TempDirectory.h"

namespace qv::preview::testing {

struct HostRun {
    int status = -1;
    long peakResidentKiB = 0;  // the most memory the program held at once
    bool timedOut = false;     // killed when it ran past kHostTimeout
    std::string out;
    std::string err;
};

enum class RunAs { PreviewHost, GivenProgram };

// A host that hangs is killed after this long and fails its test instead of hanging it.
inline constexpr std::chrono::seconds kHostTimeout{120};

// Under AddressSanitizer the host's leak check at exit is switched off: this toolchain's leak
// checker crashes reading the dynamic TLS that libxml2 sets up inside the dlopen'ed generator
// when it reports a parse error. The same code is leak-checked in process by the plug-in and
// service tests.
inline std::vector<std::string> sanitizerEnvironment() {
    const char* options = std::getenv("ASAN_OPTIONS");
    if (options == nullptr) return {};
    return {std::string("ASAN_OPTIONS=") + options + ":detect_leaks=0"};
}

// Runs preview-host (or, with GivenProgram, the program ARGUMENTS begin with) with ARGUMENTS,
// its output streams captured in FOLDER.
inline HostRun runHost(const qv::testsupport::TempDirectory& folder, std::vector<std::string> arguments,
                       RunAs program = RunAs::PreviewHost, std::chrono::milliseconds timeout = kHostTimeout) {
    if (program == RunAs::PreviewHost) arguments.insert(arguments.begin(), QV_PREVIEW_HOST);
    const auto outPath = folder / "host.stdout";
    const auto errPath = folder / "host.stderr";
    HostRun run;
    const qv::testsupport::RunningProgram host =
        qv::testsupport::startProgram(arguments, sanitizerEnvironment(), outPath, errPath);
    qv::testsupport::ProgramResult usage;
    run.status = qv::testsupport::waitForProgram(host, timeout, &usage);
    run.peakResidentKiB = usage.peakResidentKiB;
    run.timedOut = usage.timedOut;
    run.out = qv::testsupport::readFile(outPath);
    run.err = qv::testsupport::readFile(errPath);
    return run;
}

inline std::string gzipped(std::string_view text) {
    auto packed =
        compression::gzip(core::ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())).value();
    return std::string(packed.begin(), packed.end());
}

}  // namespace qv::preview::testing
