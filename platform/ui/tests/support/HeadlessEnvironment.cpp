/*
 * Registers a GoogleTest environment during static initialisation, so set-up runs before the first
 * test and teardown after the last. Set-up sends the process log to a temporary file, which
 * takeLoggedText() reads from where the previous call stopped. That offset is shared by all tests,
 * so a test also gets earlier tests' lines unless it drains them first.
 */
#include "HeadlessEnvironment.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "qv/foundation/ProcessLog.h"
#include "qv/foundation/UserDefaults.h"
#include "qv/ui/Application.h"
#include "qv/ui/HeadlessDriver.h"
#include "testsupport/Files.h"
#include "testsupport/TempDirectory.h"

namespace qv::ui::testing {
namespace {

class HeadlessEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Before the first use of the toolkit: CI runs these under a display, where the
        // default would be GTK.
        ASSERT_TRUE(HeadlessDriver::install());
        ASSERT_STREQ(Application::shared().backendName(), "headless");
        myDirectory = std::make_unique<testsupport::TempDirectory>();
        Application::shared().setUserDefaults(foundation::UserDefaults::withFile(*myDirectory / "preferences.conf"));
        myLogPath = *myDirectory / "log";
        int descriptor = ::open(myLogPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(descriptor, 0);
        myOldLog = foundation::setLogFileDescriptor(descriptor);
    }
    // Puts the old descriptor back before closing the file's, so the log is never left pointing at
    // a closed one.
    void TearDown() override {
        ::close(foundation::setLogFileDescriptor(myOldLog));
        myDirectory.reset();
    }

    std::string take() {
        std::string text = testsupport::readFile(myLogPath);
        // With 10 bytes already taken and 25 now in the file, this returns the last 15; the clamp
        // keeps substr from throwing if the file is shorter.
        std::string fresh = text.substr(std::min(myRead, text.size()));
        myRead = text.size();
        return fresh;
    }

private:
    std::unique_ptr<testsupport::TempDirectory> myDirectory;
    std::string myLogPath;
    std::size_t myRead = 0;
    int myOldLog = 2;
};

// GoogleTest owns and deletes the environment; this pointer only borrows it.
HeadlessEnvironment* environment =
    static_cast<HeadlessEnvironment*>(::testing::AddGlobalTestEnvironment(new HeadlessEnvironment));

}  // namespace

std::string takeLoggedText() { return environment->take(); }

}  // namespace qv::ui::testing
