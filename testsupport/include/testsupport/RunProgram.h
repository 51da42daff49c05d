#pragma once

// Runs child programs without a shell: arguments go to the program as they
// are, standard input is /dev/null.

#include <string>
#include <vector>

namespace qv::testsupport {

struct ProgramResult {
    int exitStatus = -1;  // -1 when it did not exit normally
    std::string standardOutput;
    std::string standardError;
};

// environment: NAME=VALUE entries added to (or replacing those of) this process's
// environment; a bare NAME removes that variable. Throws std::runtime_error when the
// program cannot be started.
ProgramResult runProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {});

// A started program whose standard output goes to a file; for tests that act while it runs.
struct RunningProgram {
    int pid = -1;
    std::string standardOutputPath;
};
RunningProgram startProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                            const std::string& standardOutputPath, const std::string& standardErrorPath = "/dev/null");
// Waits for the end; the exit status, or -1 when it did not exit normally.
int waitForProgram(const RunningProgram& program);

}  // namespace qv::testsupport
