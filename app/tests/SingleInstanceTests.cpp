// One application per session, as main() wires it: this test process is the running instance
// (its window, answering later starts through serveLaterStarts), and the built qv-diagnostics,
// started again beside it on the same session bus, hands its report over and ends. Runs under
// dbus-run-session, so the application id is free on a bus of its own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "SingleInstance.h"
#include "qv/ui/Window.h"
#include "support/MainLoop.h"
#include "testsupport/Files.h"
#include "testsupport/RunProgram.h"
#include "testsupport/TempDirectory.h"

namespace qv::app::test {
namespace {

using web::testing::runUntil;

class SingleInstanceTest : public AppTest {
protected:
    void SetUp() override {
        if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) GTEST_SKIP() << "needs a session bus (dbus-run-session)";
        AppTest::SetUp();
        // One registration for the process, as the application has: the bus keeps the id's
        // objects exported for as long as the process runs.
        static SingleInstance* instance = new SingleInstance;
        ASSERT_FALSE(instance->isRemote()) << "another instance owns the application id on this bus";
        myInstance = instance;
        serveLaterStarts(*myInstance, *myWindow);
    }
    void TearDown() override {
        if (myInstance) {
            myInstance->onActivate({});
            myInstance->onOpen({});
        }
        AppTest::TearDown();
    }

    // Starts the application again with arguments and runs this instance's main loop until that
    // start has ended; its exit status (-1: it did not end within 30 s or not normally).
    int startAgain(const std::vector<std::string>& arguments) {
        std::vector<std::string> command = {std::string(QV_APP_TEST_BUNDLE) + "/Contents/Linux/qv-diagnostics"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const auto started = testsupport::startProgram(command, {}, myWork / "stdout", myWork / "stderr");
        int status = 0;
        const bool ended = runUntil([&] { return ::waitpid(started.pid, &status, WNOHANG) == started.pid; },
                                    std::chrono::seconds(30));
        if (!ended) {
            ::kill(started.pid, SIGKILL);
            ::waitpid(started.pid, &status, 0);
            return -1;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string laterStartErrors() { return testsupport::readFile(myWork / "stderr"); }
    kit::QVWebView& reports() { return *myWindow->reports().view(); }

    SingleInstance* myInstance = nullptr;
    testsupport::TempDirectory myWork;
};

TEST_F(SingleInstanceTest, ASecondStartOpensItsReportInTheRunningWindow) {
    const auto report = myWork / "laptop.qvreport";
    testsupport::writeFile(report, testsupport::readBytes(QV_APP_TEST_SAMPLE_REPORT));
    ASSERT_EQ(myWindow->currentPage(), "storage");
    ASSERT_EQ(startAgain({report}), 0) << laterStartErrors();
    // The report reached this instance: the Reports page shows it with its preview, and the
    // second start opened no window of its own (it ended, and this process has the one).
    ASSERT_TRUE(runUntil([&] { return myWindow->currentPage() == "reports"; }));
    EXPECT_TRUE(pageShows(reports(), "document.getElementById('reports').value", "laptop.qvreport"));
    EXPECT_TRUE(pageShows(
        reports(), "document.getElementById('preview').srcdoc.includes('Laptop check before travelling')", "true"));
    EXPECT_TRUE(myAlerts->shown().empty());
}

TEST_F(SingleInstanceTest, ASecondStartWithoutAReportRaisesTheWindow) {
    myWindow->window()->orderOut();
    ASSERT_FALSE(myWindow->window()->isVisible());
    ASSERT_EQ(startAgain({}), 0) << laterStartErrors();
    EXPECT_TRUE(runUntil([&] { return myWindow->window()->isVisible(); }));
    EXPECT_EQ(myWindow->currentPage(), "storage");  // nothing else changed
}

}  // namespace
}  // namespace qv::app::test
