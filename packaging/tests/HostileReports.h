#pragma once

// Files named like reports that are no regular files (a FIFO, a link to /dev/zero, a directory,
// a link to a FIFO) or far too large (a 3 GiB sparse file), as a file manager may hand them to
// the preview host or the thumbnailer: each must give no output at once, with exit status 1,
// and hold little memory. A program that hangs is killed and fails the check.

#include <functional>
#include <string>

#include "testsupport/RunProgram.h"
#include "testsupport/TempDirectory.h"

namespace qv::packaging::tests {

// run(report, output) runs the program on report, asked to write output; run it through
// testsupport::runProgram with kHostileReportTimeout.
using HostileReportRun =
    std::function<testsupport::ProgramResult(const std::string& report, const std::string& output)>;
inline constexpr std::chrono::seconds kHostileReportTimeout{20};

void expectHostileReportsRefusedAtOnce(const testsupport::TempDirectory& work, const HostileReportRun& run);

}  // namespace qv::packaging::tests
