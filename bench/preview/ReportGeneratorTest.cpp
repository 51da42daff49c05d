// The generator writes only where it is told to: a mistyped command line gets the usage text
// and leaves the working directory as it was.
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/Files.h"
#include "testsupport/RunProgram.h"
#include "testsupport/TempDirectory.h"

namespace {

// Runs the generator with the given arguments from inside directory, where a relative output
// name would land. The child inherits a file-size limit, so a generator that misreads its
// size is stopped (by SIGXFSZ) instead of filling the disk.
qv::testsupport::ProgramResult runGeneratorIn(const std::string& directory, std::vector<std::string> arguments) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(directory);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit bounded = saved;
    bounded.rlim_cur = std::min<rlim_t>(saved.rlim_max, rlim_t{16} << 20);
    setrlimit(RLIMIT_FSIZE, &bounded);
    arguments.insert(arguments.begin(), QV_REPORT_GENERATOR);
    qv::testsupport::ProgramResult result = qv::testsupport::runProgram(arguments);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::filesystem::current_path(previous);
    return result;
}

TEST(ReportGenerator, MistypedCommandLinesAreUsageErrorsThatWriteNothing) {
    const std::vector<std::vector<std::string>> commandLines = {
        {},
        {"--help"},
        {"-h"},
        {"-"},
        {"--megabytes=2", "out.xml"},
        {"out.xml", "--verbose"},
        {"out.xml", "second.xml"},
        {"out.xml", "--megabytes"},
        {"--megabytes", "0", "out.xml"},
        {"--megabytes", "-5", "out.xml"},
        {"--megabytes", "12abc", "out.xml"},
        {"--megabytes", "99999999999999", "out.xml"},
    };
    for (const auto& arguments : commandLines) {
        std::string shown;
        for (const auto& argument : arguments) shown += " " + argument;
        qv::testsupport::TempDirectory directory;
        const qv::testsupport::ProgramResult result = runGeneratorIn(directory.path(), arguments);
        EXPECT_EQ(result.exitStatus, 2) << shown;
        EXPECT_NE(result.standardError.find("usage: "), std::string::npos) << shown;
        EXPECT_TRUE(qv::testsupport::namesInReadOrder(directory.path()).empty()) << shown;
    }
}

TEST(ReportGenerator, WritesACompleteReportOfTheAskedSize) {
    qv::testsupport::TempDirectory directory;
    const qv::testsupport::ProgramResult result = runGeneratorIn(directory.path(), {"--megabytes", "1", "report.xml"});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    const std::string report = qv::testsupport::readFile(directory / "report.xml");
    EXPECT_GE(report.size(), 1'000'000u);
    EXPECT_LT(report.size(), 1'100'000u);
    EXPECT_TRUE(report.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
    EXPECT_TRUE(report.ends_with("</gd:problems>\n</gd:report>\n"));
}

}  // namespace
