// Every display test process gets an X server of its own: a private Xvfb started before the first
// test and ended after the last. qv_add_gtest links this into every program it makes with
// DISPLAY, so CTest runs display tests in parallel with no lock: the tests give windows the
// focus and send real key presses and clicks, which other test processes on a shared display
// would steal or receive. Without Xvfb on the PATH the tests use the display they were given.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

extern char** environ;

namespace qv::ui::test {
namespace {

class PrivateDisplay : public ::testing::Environment {
public:
    void SetUp() override {
        int ready[2];
        if (pipe(ready) != 0) return;
        fcntl(ready[0], F_SETFD, FD_CLOEXEC);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        // Xvfb picks a free display number itself and writes it to the descriptor once it serves;
        // it ends when its last client goes, so a test process that dies does not leave it behind.
        const std::string descriptor = std::to_string(ready[1]);
        const char* arguments[] = {"Xvfb",      "-displayfd", descriptor.c_str(), "-screen", "0", "1280x1024x24",
                                   "-nolisten", "tcp",        "-terminate",       nullptr};
        const int spawned =
            posix_spawnp(&myServer, "Xvfb", &actions, nullptr, const_cast<char* const*>(arguments), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(ready[1]);
        if (spawned != 0) {
            close(ready[0]);
            myServer = 0;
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
        // No accessibility bus either: CI has no session bus, and GTK warns in every test.
        setenv("GTK_A11Y", "none", 1);
    }

    void TearDown() override { stopServer(); }

private:
    void stopServer() {
        if (myServer <= 0) return;
        kill(myServer, SIGTERM);
        waitpid(myServer, nullptr, 0);
        myServer = 0;
    }

    pid_t myServer = 0;
};

[[maybe_unused]] const auto* const registered = ::testing::AddGlobalTestEnvironment(new PrivateDisplay);

}  // namespace
}  // namespace qv::ui::test
