// Every display test process gets a display server of its own, started before the first test and
// ended once the process has exited: a private Xvfb, or with QV_TEST_DISPLAY=wayland a headless
// weston with the tests' seat module for input (no X server then, GDK on Wayland). qv_add_gtest links this into every program it makes
// with DISPLAY, so CTest runs display tests in parallel with no lock: the tests give windows the
// focus and send real key presses and clicks, which other test processes on a shared display
// would steal or receive. Without the server's program on the PATH the tests use the display
// they were given.

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace qv::ui::test {
namespace {

// The server's output goes nowhere, so a test's own output stays readable. It runs under a
// small keeper process that ends it (SIGTERM) only once the test process is gone in any way, a
// test killed for its time limit included: the keeper holds the read end of a pipe whose write
// end only the test process holds, and reads end of file when the test process has exited. So
// the server outlives everything the test process does at exit (static destructors and exit
// handlers that still close windows on its connection). The keeper then removes the runtime
// directory given, if any. Returns the keeper's process id (0 if none) and the pipe's write end.
pid_t spawnQuietly(const char* const* arguments, const std::string& runtimeDirectory, int& lifeline) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return 0;
    const pid_t parent = getpid();
    const pid_t keeper = fork();
    if (keeper != 0) {
        close(pipeEnds[0]);
        if (keeper < 0) {
            close(pipeEnds[1]);
            return 0;
        }
        lifeline = pipeEnds[1];
        return keeper;
    }
    close(pipeEnds[1]);
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    const pid_t server = fork();
    if (server == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        execvp(arguments[0], const_cast<char* const*>(arguments));
        _exit(127);
    }
    bool serverGone = server < 0;
    if (getppid() == parent) {
        pollfd watch{pipeEnds[0], POLLIN, 0};
        while (!serverGone) {
            const int ready = poll(&watch, 1, 100);
            if (ready == 1) break;  // end of file: the test process has exited
            if (ready < 0 && errno != EINTR) break;
            serverGone = waitpid(server, nullptr, WNOHANG) == server;
        }
    }
    if (!serverGone) {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
    }
    if (!runtimeDirectory.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(runtimeDirectory, ignored);
    }
    _exit(0);
}

class PrivateDisplay : public ::testing::Environment {
public:
    void SetUp() override {
        const char* wanted = std::getenv("QV_TEST_DISPLAY");
        if (wanted != nullptr && std::string(wanted) == "wayland")
            startWeston();
        else
            startXvfb();
        // No accessibility bus either: CI has no session bus, and GTK warns in every test.
        setenv("GTK_A11Y", "none", 1);
    }

    // Nothing to do after the last test: the toolkit is still connected, and objects that hold
    // windows (shared instances, statics) go at exit. The keeper ends the server after that.
    void TearDown() override {}

private:
    void startXvfb() {
        int ready[2];
        if (pipe(ready) != 0) return;
        fcntl(ready[0], F_SETFD, FD_CLOEXEC);
        // Xvfb picks a free display number itself and writes it to the descriptor once it serves;
        // it also ends when its last client goes.
        const std::string descriptor = std::to_string(ready[1]);
        const char* arguments[] = {"Xvfb",      "-displayfd", descriptor.c_str(), "-screen", "0", "1280x1024x24",
                                   "-nolisten", "tcp",        "-terminate",       nullptr};
        myServer = spawnQuietly(arguments, {}, myLifeline);
        close(ready[1]);
        if (myServer == 0) {
            close(ready[0]);
            return;
        }
        std::string number;
        pollfd wait{ready[0], POLLIN, 0};
        char byte;
        while (poll(&wait, 1, 10'000) == 1 && read(ready[0], &byte, 1) == 1 && byte != '\n') number += byte;
        close(ready[0]);
        if (number.empty()) {
            stopServer();
            return;
        }
        setenv("DISPLAY", (":" + number).c_str(), 1);
        // Nothing of the session a developer may run the tests in: no Wayland, the X server above.
        unsetenv("WAYLAND_DISPLAY");
        setenv("GDK_BACKEND", "x11", 1);
    }

    void startWeston() {
        // The compositor's socket lives in a runtime directory of the test's own (mode 0700).
        std::string pattern = (std::filesystem::temp_directory_path() / "qv-wayland-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return;
        myRuntimeDirectory = pattern;
        setenv("XDG_RUNTIME_DIR", myRuntimeDirectory.c_str(), 1);
        // A headless weston has no input devices: the test seat module gives it a keyboard and a
        // pointer, which the tests drive through its socket (DisplayTestSupport.cpp).
        const std::string seat = testSeatModule();
        const std::string modules = "--modules=" + seat;
        const char* arguments[] = {
            "weston",        "--backend=headless-backend.so",          "--socket=wayland-qv-test",
            "--idle-time=0", seat.empty() ? nullptr : modules.c_str(), nullptr};
        myServer = spawnQuietly(arguments, myRuntimeDirectory, myLifeline);
        if (myServer == 0) return;
        const auto socket = std::filesystem::path(myRuntimeDirectory) / "wayland-qv-test";
        const auto input = std::filesystem::path(myRuntimeDirectory) / "qv-test-input";
        const auto served = [&] {
            return std::filesystem::exists(socket) && (seat.empty() || std::filesystem::exists(input));
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!served() && std::chrono::steady_clock::now() < deadline) {
            if (waitpid(myServer, nullptr, WNOHANG) == myServer) {  // no weston, or it failed
                myServer = 0;
                close(myLifeline);
                myLifeline = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (!served()) {
            stopServer();
            return;
        }
        setenv("WAYLAND_DISPLAY", "wayland-qv-test", 1);
        setenv("GDK_BACKEND", "wayland", 1);
        // No X server within reach: what runs here runs on Wayland or not at all.
        unsetenv("DISPLAY");
    }

    // Test programs are built into bin/, the module beside the libraries in lib/.
    static std::string testSeatModule() {
        std::error_code failed;
        const auto program = std::filesystem::read_symlink("/proc/self/exe", failed);
        if (failed) return {};
        const auto module = program.parent_path().parent_path() / "lib" / "qv_weston_test_seat.so";
        return std::filesystem::exists(module, failed) ? module.string() : std::string();
    }

    // Only where the server never served: the keeper ends it when the lifeline closes.
    void stopServer() {
        if (myServer <= 0) return;
        close(myLifeline);
        myLifeline = -1;
        waitpid(myServer, nullptr, 0);
        myServer = 0;
    }

    pid_t myServer = 0;  // the server's keeper
    int myLifeline = -1;
    std::string myRuntimeDirectory;
};

[[maybe_unused]] const auto* const registered = ::testing::AddGlobalTestEnvironment(new PrivateDisplay);

}  // namespace
}  // namespace qv::ui::test
