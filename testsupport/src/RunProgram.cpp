/*
 * Starts child processes by posix_spawn or fork and reports how they ended. runProgram sends both
 * output streams to files in a temporary directory and reads them only after the child has ended,
 * so a child with much output cannot block on a full pipe. The timed wait polls, kills a child
 * that overruns and collects its memory use; runInChildProcess shares it. Wait for a started
 * program once only, since waiting reaps it and frees its pid for reuse.
 */
#include "testsupport/RunProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "testsupport/Files.h"
#include "testsupport/TempDirectory.h"

extern char** environ;

namespace qv::testsupport {
namespace {

// Without an equals sign find gives npos and substr returns the whole entry, so a bare NAME works
// too.
std::string_view nameOf(std::string_view entry) { return entry.substr(0, entry.find('=')); }

// This process's environment with the overrides applied: NAME=VALUE replaces or
// adds, a bare NAME removes.
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& overrides) {
    std::vector<std::string> merged;
    for (char** entry = environ; *entry; ++entry) {
        bool overridden = false;
        // Whole names are compared: an override FOO=1 drops an inherited FOO=0 but keeps FOOBAR=0.
        for (const std::string& override : overrides) overridden |= nameOf(override) == nameOf(*entry);
        if (!overridden) merged.emplace_back(*entry);
    }
    for (const std::string& override : overrides) {
        if (override.find('=') != std::string::npos) merged.push_back(override);
    }
    return merged;
}

// The pointers refer into texts, which must outlive them unchanged. The null at the end is the
// terminator that argv and envp need.
std::vector<char*> pointersTo(const std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

RunningProgram startProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                            const std::string& standardOutputPath, const std::string& standardErrorPath) {
    if (arguments.empty()) throw std::invalid_argument("startProgram needs at least the program");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, standardOutputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, standardErrorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Kept in a named variable because envp points into these strings until the spawn is done.
    const std::vector<std::string> variables = mergedEnvironment(environment);
    std::vector<char*> argv = pointersTo(arguments);
    std::vector<char*> envp = pointersTo(variables);
    pid_t child = 0;
    // Takes argv[0] as a path, without a search through PATH, and returns the error code instead
    // of setting errno.
    const int spawnError = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawnError != 0) throw std::runtime_error("cannot start " + arguments[0] + ": " + std::strerror(spawnError));
    return RunningProgram{child, standardOutputPath};
}

int waitForProgram(const RunningProgram& program) {
    int status = 0;
    pid_t waited = 0;
    // A signal handled in this process can interrupt the wait, which is then simply repeated.
    while ((waited = ::waitpid(program.pid, &status, 0)) < 0 && errno == EINTR) {}
    return waited == program.pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int waitForProgram(const RunningProgram& program, std::chrono::milliseconds timeout, ProgramResult* usage) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    rusage resources{};
    bool timedOut = false;
    // The pause doubles from 200 microseconds (400, 800 and so on up to 12,800) and then stays at
    // 20,000, so short programs are noticed quickly and long ones cost few wakeups.
    for (auto pause = std::chrono::microseconds(200);; pause = std::min(pause * 2, std::chrono::microseconds(20000))) {
        const pid_t waited = ::wait4(program.pid, &status, WNOHANG, &resources);
        if (waited == program.pid) break;
        if (waited < 0 && errno != EINTR) return -1;
        // Tested after the look at the child, so even a zero timeout accepts a program that has
        // already ended.
        if (std::chrono::steady_clock::now() >= deadline) {
            timedOut = true;
            ::kill(program.pid, SIGKILL);
            // This wait blocks, so the killed child is reaped and its resource usage filled in
            // before the function returns.
            while (::wait4(program.pid, &status, 0, &resources) < 0 && errno == EINTR) {}
            break;
        }
        std::this_thread::sleep_for(pause);
    }
    if (usage != nullptr) {
        usage->timedOut = timedOut;
        usage->peakResidentKiB = resources.ru_maxrss;
    }
    // A child that ends by itself between the last look and the kill still counts as timed out and
    // gives -1.
    return !timedOut && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ProgramResult runProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                         std::chrono::milliseconds timeout) {
    TempDirectory capture;
    const std::string outPath = capture / "stdout";
    const std::string errPath = capture / "stderr";
    ProgramResult result;
    // The call fills timedOut and peakResidentKiB through the pointer; its return value then
    // becomes the exit status.
    result.exitStatus = waitForProgram(startProgram(arguments, environment, outPath, errPath), timeout, &result);
    result.standardOutput = readFile(outPath);
    result.standardError = readFile(errPath);
    return result;
}

ProgramResult runInChildProcess(const std::function<int()>& body, std::chrono::milliseconds timeout) {
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error(std::string("cannot fork: ") + std::strerror(errno));
    // _exit skips the exit handlers and stream flushing copied from the parent, so buffered test
    // output is not written twice. Only the low eight bits of the value arrive: 256 would be
    // reported as 0.
    if (child == 0) ::_exit(body());
    ProgramResult result;
    result.exitStatus = waitForProgram(RunningProgram{child, {}}, timeout, &result);
    return result;
}

ProgramResult runProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
    TempDirectory capture;
    const std::string outPath = capture / "stdout";
    const std::string errPath = capture / "stderr";
    ProgramResult result;
    // This wait has no deadline and leaves timedOut and peakResidentKiB at their defaults.
    result.exitStatus = waitForProgram(startProgram(arguments, environment, outPath, errPath));
    result.standardOutput = readFile(outPath);
    result.standardError = readFile(errPath);
    return result;
}

}  // namespace qv::testsupport
