/*
 * Tries the given program on every hostile file made in the work folder and measures each run from
 * outside; the checks are non-fatal, so one failing file does not hide the others.
 */
#include "HostileReports.h"

#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include "testsupport/HostileFiles.h"

namespace qv::packaging::tests {

void expectHostileReportsRefusedAtOnce(const testsupport::TempDirectory& work, const HostileReportRun& run) {
    for (const auto& file : testsupport::makeHostileFiles(work, ".qvreport")) {
        SCOPED_TRACE(file.label);
        // One path serves all runs, so output left by one file also fails the files after it.
        const auto output = work / "output";
        const auto start = std::chrono::steady_clock::now();
        const auto ran = run(file.path, output);
        EXPECT_FALSE(ran.timedOut);
        EXPECT_EQ(ran.exitStatus, 1) << ran.standardError;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_LT(ran.peakResidentKiB, 256 * 1024);
        EXPECT_FALSE(std::filesystem::exists(output));
        if (!file.regular) {
            EXPECT_NE(ran.standardError.find("not a regular file"), std::string::npos) << ran.standardError;
        }
    }
}

}  // namespace qv::packaging::tests
