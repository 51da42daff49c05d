#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ScannerProcess.h"
#include "testsupport/Files.h"
#include "testsupport/TempDirectory.h"

namespace {

using qv::scanreader::ScannerProcess;

TEST(ScannerProcess, TheChildGetsOnlyTheStandardDescriptors) {
    // ls stands in for the scanner: it lists the descriptors it was started with.
    qv::testsupport::TempDirectory temp;
    const int plain = ::open("/dev/null", O_RDONLY);  // no close-on-exec, as libraries leave some
    ASSERT_GE(plain, 0);
    const int leaked = ::fcntl(plain, F_DUPFD, 100);
    ASSERT_GE(leaked, 100);
    ScannerProcess process;
    ASSERT_TRUE(process.start("/bin/ls", "/proc/self/fd", temp / "none-1", temp / "none-2", temp / "diagnostics"));
    process.wait();
    ::close(leaked);
    ::close(plain);

    std::istringstream listing(qv::testsupport::readFile(temp / "diagnostics"));
    std::vector<std::string> descriptors;
    for (std::string line; std::getline(listing, line);) {
        if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) descriptors.push_back(line);
    }
    for (const char* standard : {"0", "1", "2"}) {
        EXPECT_NE(std::find(descriptors.begin(), descriptors.end(), standard), descriptors.end()) << standard;
    }
    // (The low one may be ls's own listing of the directory; the high one cannot.)
    EXPECT_EQ(std::find(descriptors.begin(), descriptors.end(), std::to_string(leaked)), descriptors.end());
}

TEST(ScannerProcess, AChildCollectedElsewhereHasExited) {
    // With SIGCHLD ignored the kernel collects the child itself, and waitpid
    // answers ECHILD: the child is gone, not running for ever.
    qv::testsupport::TempDirectory temp;
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGCHLD, &ignore, &previous), 0);
    ScannerProcess process;
    ASSERT_TRUE(process.start("/bin/true", "a", "b", "c", temp / "diagnostics"));
    bool exited = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(exited = process.hasExited()) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::sigaction(SIGCHLD, &previous, nullptr);
    EXPECT_TRUE(exited);
}

}  // namespace
