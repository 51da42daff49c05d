/*
 * Records file accesses in one directory and attempts to make sockets, and reports them as text.
 * install() sets up the inotify watch and then the seccomp filter, once for the process. Each
 * round is arm(), the code under test, then findings(): arm() throws away older events and counts,
 * and findings() collects what came since. File events wait in the kernel's queue until read,
 * while trapped calls reach the signal handler, which leaves its count in two atomics.
 */
#include "AccessGuard.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qv::fuzz {
namespace {

#if defined(__x86_64__)
constexpr unsigned kArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kArchitecture = AUDIT_ARCH_AARCH64;
#else
#error "AccessGuard knows the seccomp architecture of x86_64 and aarch64 only"
#endif

// si_code of a signal raised by a seccomp filter (SYS_SECCOMP, which not every libc names).
constexpr int kSeccompSignalCode = 1;

// Globals, because a signal handler gets no object, and atomic, because the trap can strike on any
// thread.
std::atomic<int> trappedCalls{0};
std::atomic<int> lastTrappedCall{-1};

void onSigsys(int, siginfo_t* info, void* context) {
    // A SIGSYS sent by other means has no trapped call behind it, so neither the count nor the
    // registers are touched.
    if (info->si_code != kSeccompSignalCode) return;
    trappedCalls.fetch_add(1, std::memory_order_relaxed);
    lastTrappedCall.store(info->si_syscall, std::memory_order_relaxed);
    // The trapped call returns -EACCES to its caller instead of running.
    auto* machine = static_cast<ucontext_t*>(context);
#if defined(__x86_64__)
    // The register that carries a system call's result; libc turns the negative value into -1 with
    // errno set to EACCES.
    machine->uc_mcontext.gregs[REG_RAX] = -EACCES;
#else
    machine->uc_mcontext.regs[0] = static_cast<unsigned long long>(-EACCES);
#endif
}

[[noreturn]] void refuse(const char* what) {
    std::fprintf(stderr, "AccessGuard: %s: %s\n", what, std::strerror(errno));
    std::abort();
}

// In the filter, a jump's two numbers are how many instructions to skip when the test holds and
// when it fails. The socket test skips 2, past the io_uring test and the ALLOW, to reach the last
// TRAP; an instruction added between them means raising the skips that cross it.
void trapSockets() {
    struct sigaction action {};
    action.sa_sigaction = onSigsys;
    action.sa_flags = SA_SIGINFO;
    // The handler has to be there before the filter, since an unhandled SIGSYS ends the process.
    if (::sigaction(SIGSYS, &action, nullptr) != 0) refuse("sigaction(SIGSYS)");

    // Another architecture's calls (int 0x80, x32 numbers) are trapped whole: nothing here
    // makes them, and they would bypass the number check.
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArchitecture, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
#if defined(__x86_64__)
        BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 0x40000000u, 3, 0),
#else
        BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 0xFFFFFFFFu, 3, 0),
#endif
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_socket, 2, 0),
        // io_uring can make sockets without calling socket().
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_io_uring_setup, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP),
    };
    sock_fprog filter{static_cast<unsigned short>(sizeof program / sizeof program[0]), program};
    // The kernel demands this before a process without privileges may install a filter.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) refuse("PR_SET_NO_NEW_PRIVS");
    // TSYNC puts the filter on threads that already run. It can fail with a positive thread id, so
    // the test is for anything but zero.
    if (::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &filter) != 0) {
        refuse("seccomp filter");
    }
}

}  // namespace

AccessGuard& AccessGuard::install(const std::string& directory) {
    // Built on the first call; a directory passed to a later call is ignored.
    static AccessGuard guard(directory);
    return guard;
}

AccessGuard::AccessGuard(const std::string& directory) {
    myInotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (myInotify < 0) refuse("inotify_init1");
    if (::inotify_add_watch(myInotify, directory.c_str(), IN_OPEN | IN_ACCESS) < 0) refuse("inotify_add_watch");
    trapSockets();
}

void AccessGuard::arm(const std::string& allowedName) {
    // A null list empties the queue without reporting, so events from before this point cannot
    // show up in the next findings().
    drainEvents(nullptr);
    trappedCalls.store(0, std::memory_order_relaxed);
    myAllowedName = allowedName;
}

std::vector<std::string> AccessGuard::findings() {
    std::vector<std::string> found;
    drainEvents(&found);
    // Reads and clears the count in one step, so no call is reported twice.
    if (int calls = trappedCalls.exchange(0, std::memory_order_relaxed); calls > 0) {
        const int number = lastTrappedCall.load(std::memory_order_relaxed);
        const char* name = number == __NR_socket ? "socket" : number == __NR_io_uring_setup ? "io_uring_setup" : "";
        found.push_back("made " + std::to_string(calls) + " trapped system call(s), the last " +
                        (*name ? std::string(name) : "number " + std::to_string(number)));
    }
    return found;
}

void AccessGuard::drainEvents(std::vector<std::string>* findings) {
    // Events are read in place through a cast pointer, so the buffer needs their alignment.
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        ssize_t got = ::read(myInotify, buffer, sizeof buffer);
        if (got <= 0) return;  // EAGAIN: nothing more queued
        for (ssize_t offset = 0; offset < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            // Events vary in length: a fixed header, then len bytes of name. The step comes before
            // the continues below, which would otherwise loop on the same event.
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (!findings) continue;
            // An overflow event carries no name, so it is handled before names are compared.
            if (event->mask & IN_Q_OVERFLOW) {
                findings->push_back("lost track of the workspace (inotify queue overflow)");
                continue;
            }
            // The name is padded with NULs, so it is taken as a C string; no name means the
            // watched directory itself.
            std::string name = event->len ? std::string(event->name) : std::string();
            if (name == myAllowedName) continue;
            const char* kind = (event->mask & IN_OPEN) ? "opened" : "read";
            findings->push_back(std::string(kind) + " " + (name.empty() ? "the workspace directory" : name));
        }
    }
}

}  // namespace qv::fuzz
