/*
 * Finds the scanner, spawns it with redirected descriptors and collects it with waitpid. start()
 * records the pid that hasExited() and wait() work on, and both set myExited once the child is
 * gone, so that a pid the system may have reused is not waited for again. The exit status is not
 * kept: callers learn that the child ended, not how.
 */
#include "ScannerProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

extern char** environ;

namespace qv::scanreader {

std::optional<std::string> ScannerProcess::locateScanner() {
    char self[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return std::nullopt;
    // readlink adds no terminating zero, so the length bounds the string.
    std::string path(self, static_cast<std::size_t>(length));
    // Keeps everything up to the last slash: /opt/x/reader gives /opt/x/diskmeter.
    path = path.substr(0, path.rfind('/') + 1) + "diskmeter";
    if (::access(path.c_str(), X_OK) != 0) return std::nullopt;
    return path;
}

bool ScannerProcess::start(const std::string& program, const std::string& root, const std::string& output,
                           const std::string& control, const std::string& diagnosticsPath) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Nothing of this process but the three standard descriptors reaches the
    // scanner: an application has sockets and files open that are not its.
    const bool prepared = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0 &&
                          posix_spawn_file_actions_addopen(&actions, 1, diagnosticsPath.c_str(),
                                                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600) == 0 &&
                          posix_spawn_file_actions_adddup2(&actions, 1, 2) == 0 &&
                          posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0;
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Group 0 means a new group whose number is the child's own pid.
    const bool grouped = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP) == 0 &&
                         posix_spawnattr_setpgroup(&attributes, 0) == 0;
    const char* argv[] = {program.c_str(), root.c_str(), output.c_str(), control.c_str(), nullptr};
    // posix_spawn returns its error number instead of setting errno. ENOMEM merely marks a failed
    // preparation; the caller sees just false.
    int error = prepared && grouped ? ::posix_spawn(&myPid, program.c_str(), &actions, &attributes,
                                                    const_cast<char* const*>(argv), environ)
                                    : ENOMEM;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0;
}

bool ScannerProcess::hasExited() {
    if (!myExited && myPid > 0) {
        int status = 0;
        // WNOHANG returns 0 while the child runs, which leaves myExited false.
        const pid_t got = ::waitpid(myPid, &status, WNOHANG);
        // ECHILD: collected already (SIGCHLD ignored, or someone waited for
        // any child); it has ended either way.
        myExited = got == myPid || (got < 0 && errno == ECHILD);
    }
    // Without a started child the answer is true, so a polling loop ends.
    return myExited || myPid <= 0;
}

void ScannerProcess::wait() {
    while (!myExited && myPid > 0) {
        int status = 0;
        pid_t got = ::waitpid(myPid, &status, 0);
        // A signal that interrupts the wait (EINTR) repeats it; other errors, such as ECHILD, end
        // the loop.
        myExited = got == myPid || (got < 0 && errno != EINTR);
    }
}

}  // namespace qv::scanreader
