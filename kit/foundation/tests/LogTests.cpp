#include <QVKit/QVLog.h>

#include "StandardErrorCapture.h"
#include "testsupport/RunProgram.h"

#include <qv/core/Value.h>

#include <gtest/gtest.h>

#include <unistd.h>

using qv::kit::test::StandardErrorCapture;

namespace {

std::string probeOutput(const std::string& environment, const char* mode) {
    // No entry leaves the level unset: a bare name takes the variable away.
    const auto probe =
        qv::testsupport::runProgram({QVKIT_TEST_LOG_PROBE, mode}, {environment.empty() ? "QV_LOG_LEVEL" : environment});
    EXPECT_EQ(probe.exitStatus, 0) << environment << " " << mode;
    return probe.standardOutput;
}

}  // namespace

TEST(Logging, EnvironmentLevelIsReadOnceAtTheFirstLogCall) {
    // The probe sets level 7 before its first log call and 2 after it.
    const struct {
        const char* environment;
        const char* levels;
    } cases[] = {
        {"", "7 2\n"},                 // unset: the level set by call stays
        {"QV_LOG_LEVEL=3", "3 2\n"},   // a digit replaces it at the first call, but not later
        {"QV_LOG_LEVEL=12", "1 2\n"},  // only the first character counts
        {"QV_LOG_LEVEL=0", "0 2\n"},
        {"QV_LOG_LEVEL=x3", "7 2\n"},  // no leading digit: unchanged
        {"QV_LOG_LEVEL=", "7 2\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.environment);
        EXPECT_EQ(probeOutput(c.environment, "single"), c.levels);
    }
}

TEST(Logging, RacingFirstCallsSetUpOnce) {
    for (int round = 0; round < 5; ++round) EXPECT_EQ(probeOutput("QV_LOG_LEVEL=5", "race"), "5 2\n");
}

// The probe is a C program: its calls go through the varargs functions.
TEST(Logging, CCallersFormatThroughTheVarargsFunctions) {
    const auto probe = qv::testsupport::runProgram({QVKIT_TEST_LOG_PROBE, "race"}, {"QV_LOG_LEVEL"});
    ASSERT_EQ(probe.exitStatus, 0);
    const std::string& text = probe.standardError;
    std::size_t threads = 0;
    for (auto at = text.find("] first call from a thread\n"); at != std::string::npos;
         at = text.find("] first call from a thread\n", at + 1))
        ++threads;
    EXPECT_EQ(threads, 8u) << text;
    EXPECT_NE(text.find("] second call 2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("] debug written\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("left out"), std::string::npos) << text;
}

TEST(Logging, DebugMessagesFollowTheLevel) {
    qv_log("set-up done");  // any environment level is applied now, before the levels below
    StandardErrorCapture capture;
    qv_set_log_level(0);
    qv_log_debug(0, "zero");
    qv_log_debug(1, "plus-one");
    qv_log_debug(-1, "minus-one");
    qv_set_log_level(3);
    qv_log_debug(3, "three");
    qv_log_debug(4, "four");
    qv_set_log_level(0);
    const std::string text = capture.text();
    EXPECT_NE(text.find(" zero\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" minus-one\n"), std::string::npos);
    EXPECT_NE(text.find(" three\n"), std::string::npos);
    EXPECT_EQ(text.find("plus-one"), std::string::npos);
    EXPECT_EQ(text.find("four"), std::string::npos);
}

TEST(Logging, MessagesAreWrittenUnchangedBehindTheProcessHeader) {
    const qv::core::Value name("prefs");
    StandardErrorCapture capture;
    qv_log("load %@ %d %f %s", &name, 42, 3.5, "x");
    qv_log_info("info");
    qv_log_error("error");
    qv_log_fault("fault %@", static_cast<const qv::core::Value*>(nullptr));
    const std::string text = capture.text();
    const std::string header = "[" + std::to_string(::getpid()) + ":";
    EXPECT_NE(text.find(header), std::string::npos) << text;
    EXPECT_NE(text.find("] load prefs 42 3.500000 x\n"), std::string::npos) << text;
    EXPECT_NE(text.find("] info\n"), std::string::npos);
    EXPECT_NE(text.find("] error\n"), std::string::npos);
    EXPECT_NE(text.find("] fault (null)\n"), std::string::npos);
}
