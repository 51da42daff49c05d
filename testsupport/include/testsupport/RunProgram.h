#pragma once

// Runs child programs without a shell: arguments go to the program as they
// are, standard input is /dev/null.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace qv::testsupport {

struct ProgramResult {
    int exitStatus = -1;  // -1 when it did not exit normally
    std::string standardOutput;
    std::string standardError;
    bool timedOut = false;       // killed when its time ran out (runProgram with a timeout)
    long peakResidentKiB = 0;    // the most memory it held at once (with a timeout)
};

// environment: NAME=VALUE entries added to (or replacing those of) this process's
// environment; a bare NAME removes that variable. Throws std::runtime_error when the
// program cannot be started.
ProgramResult runProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {});

// The same, but a program still running after timeout is killed (SIGKILL) and reported as
// timedOut, so that a program that hangs fails a test instead of hanging it.
ProgramResult runProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                         std::chrono::milliseconds timeout);

// Runs body in a child process (a fork of this one) and reports its return value as the exit
// status, with timedOut and peakResidentKiB as above: for code under test that could hang or
// take without end, which a test must survive. Only for single-threaded test programs.
ProgramResult runInChildProcess(const std::function<int()>& body, std::chrono::milliseconds timeout);

// A started program whose standard output goes to a file; for tests that act while it runs.
struct RunningProgram {
    int pid = -1;
    std::string standardOutputPath;
};
RunningProgram startProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                            const std::string& standardOutputPath, const std::string& standardErrorPath = "/dev/null");
// Waits for the end; the exit status, or -1 when it did not exit normally.
int waitForProgram(const RunningProgram& program);
// Waits at most timeout; kills the program when it is still running then. usage, when given,
// receives timedOut and peakResidentKiB; the exit status as above.
int waitForProgram(const RunningProgram& program, std::chrono::milliseconds timeout, ProgramResult* usage);

}  // namespace qv::testsupport
