/*
 * Starts a child process with its output sent to files, waits for it and turns its wait status
 * into an exit code. runProgram ties the steps together and reads the files only after the child
 * has ended. As the output goes to files and not pipes, a child that writes a lot cannot block on
 * a reader.
 */
#include "RunProgram.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <stdexcept>

#include "TempDirectory.h"

extern char** environ;

namespace testsupport {

namespace {

// Keeps the inherited variables that no override names, then appends the overrides. The "="
// belongs to the comparison, so an override of "PATHS=x" leaves "PATH" alone.
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& overrides) {
    std::vector<std::string> merged;
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        std::string name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const std::string& override : overrides) replaced |= override.rfind(name + "=", 0) == 0;
        if (!replaced) merged.push_back(text);
    }
    merged.insert(merged.end(), overrides.begin(), overrides.end());
    return merged;
}

// The pointers borrow from texts, which must stay alive and unchanged while they are used. The
// closing null marks the end of the array for posix_spawn.
std::vector<char*> pointersTo(const std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

RunningProgram startProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                            const std::string& standardOutputPath, const std::string& standardErrorPath) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, standardOutputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, standardErrorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> variables = mergedEnvironment(environment);
    std::vector<char*> argv = pointersTo(arguments);
    std::vector<char*> envp = pointersTo(variables);
    pid_t child = 0;
    // posix_spawn does not search PATH, so the first argument must be a path to the program. It
    // returns its error number directly instead of setting errno.
    int spawnError = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawnError != 0) {
        throw std::runtime_error("cannot start " + arguments.at(0));
    }
    return RunningProgram{child, standardOutputPath};
}

RunningProgram startProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                            const std::string& standardOutputPath) {
    return startProgram(arguments, environment, standardOutputPath, "/dev/null");
}

int waitForProgram(const RunningProgram& program) {
    int status = 0;
    // A signal can interrupt the wait, which is then simply repeated.
    while (::waitpid(program.pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal has no exit code and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ProgramResult runProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
    TempDirectory capture;
    const std::string outPath = capture / "stdout";
    const std::string errPath = capture / "stderr";
    ProgramResult result;
    // Waiting comes before reading, or the captured output could be incomplete. Both files vanish
    // with capture on return, after their text has been copied into result.
    result.exitStatus = waitForProgram(startProgram(arguments, environment, outPath, errPath));
    result.standardOutput = readFile(outPath);
    result.standardError = readFile(errPath);
    return result;
}

}  // namespace testsupport
