// Every display test process gets a display server of its own, started before the first test and
// ended after the last: a private Xvfb, or with QV_TEST_DISPLAY=wayland a headless weston (no X
// server then, GDK on Wayland). qv_add_gtest links this into every program it makes with
// DISPLAY, so CTest runs display tests in parallel with no lock: the tests give windows the
// focus and send real key presses and clicks, which other test processes on a shared display
// would steal or receive. Without the server's program on the PATH the tests use the display
// they were given.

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

// The server's output goes nowhere, so a test's own output stays readable; the server gets
// SIGTERM when the test process ends in any way (a test killed for its time limit included).
pid_t spawnQuietly(const char* const* arguments) {
    const pid_t parent = getpid();
    const pid_t server = fork();
    if (server != 0) return server > 0 ? server : 0;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);  // the test process is gone already
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    execvp(arguments[0], const_cast<char* const*>(arguments));
    _exit(127);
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

    void TearDown() override {
        stopServer();
        if (!myRuntimeDirectory.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(myRuntimeDirectory, ignored);
        }
    }

private:
    void startXvfb() {
        int ready[2];
        if (pipe(ready) != 0) return;
        fcntl(ready[0], F_SETFD, FD_CLOEXEC);
        // Xvfb picks a free display number itself and writes it to the descriptor once it serves;
        // it ends when its last client goes, so a test process that dies does not leave it behind.
        const std::string descriptor = std::to_string(ready[1]);
        const char* arguments[] = {"Xvfb",      "-displayfd", descriptor.c_str(), "-screen", "0", "1280x1024x24",
                                   "-nolisten", "tcp",        "-terminate",       nullptr};
        myServer = spawnQuietly(arguments);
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
        const char* arguments[] = {"weston", "--backend=headless-backend.so", "--socket=wayland-qv-test",
                                   "--idle-time=0", nullptr};
        myServer = spawnQuietly(arguments);
        if (myServer == 0) return;
        const auto socket = std::filesystem::path(myRuntimeDirectory) / "wayland-qv-test";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!std::filesystem::exists(socket) && std::chrono::steady_clock::now() < deadline) {
            if (waitpid(myServer, nullptr, WNOHANG) == myServer) {  // no weston, or it failed
                myServer = 0;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (!std::filesystem::exists(socket)) {
            stopServer();
            return;
        }
        setenv("WAYLAND_DISPLAY", "wayland-qv-test", 1);
        setenv("GDK_BACKEND", "wayland", 1);
        // No X server within reach: what runs here runs on Wayland or not at all.
        unsetenv("DISPLAY");
    }

    void stopServer() {
        if (myServer <= 0) return;
        kill(myServer, SIGTERM);
        waitpid(myServer, nullptr, 0);
        myServer = 0;
    }

    pid_t myServer = 0;
    std::string myRuntimeDirectory;
};

[[maybe_unused]] const auto* const registered = ::testing::AddGlobalTestEnvironment(new PrivateDisplay);

}  // namespace
}  // namespace qv::ui::test
