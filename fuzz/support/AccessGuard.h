#pragma once

// Sees the report pipeline reach outside its input. Two tripwires, both in the kernel, so no
// library call can get round them:
// - network: a seccomp filter on every thread turns each socket() (and io_uring_setup(), which
//   could make sockets otherwise) into SIGSYS; the handler records it and lets the call fail
//   with EACCES. No connection of any kind (TCP, UDP, a local socket) can be made without one;
// - files: inotify on the workspace, which holds canary files that crafted reports name in every
//   way a file can be named (relative, file: URLs, /proc/self/cwd/...). Any open of anything
//   there other than the report itself is an access.

#include <string>
#include <vector>

namespace qv::fuzz {

class AccessGuard {
public:
    // Installs both tripwires once per process, watching directory; aborts when the kernel
    // refuses either (an unguarded run would prove nothing).
    static AccessGuard& install(const std::string& directory);

    // Forgets what happened so far (the harness's own writes); until the next findings(), an open
    // of anything in the directory but allowedName counts.
    void arm(const std::string& allowedName);
    // What was reached since arm(): one line per access, empty when there was none.
    std::vector<std::string> findings();

private:
    explicit AccessGuard(const std::string& directory);
    void drainEvents(std::vector<std::string>* findings);

    int myInotify = -1;
    std::string myAllowedName;
};

}  // namespace qv::fuzz
