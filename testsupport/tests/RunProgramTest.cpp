/*
 * Runs small commands through the helpers and checks what they report about exit status, output,
 * environment and time limits. runProgram returns a finished result in one call, while
 * startProgram returns a value that waitForProgram must turn into an exit status before the output
 * files are read. An exit status of -1 marks a child killed by a signal or by its timeout, and
 * timedOut reports the timeout.
 */
#include "testsupport/RunProgram.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "testsupport/Files.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/TempDirectory.h"

namespace {

TEST(RunProgram, CapturesBothStreamsAndTheExitStatus) {
    const auto result = qv::testsupport::runProgram({"/bin/sh", "-c", "printf 'out\\n'; printf 'err' >&2; exit 3"});
    EXPECT_EQ(result.exitStatus, 3);
    EXPECT_EQ(result.standardOutput, "out\n");
    EXPECT_EQ(result.standardError, "err");
}

TEST(RunProgram, ArgumentsReachTheProgramUninterpreted) {
    // A shell would split, expand or reject this text, so it survives only if it travels as one
    // argv entry.
    const std::string awkward = "a b;$(touch x)'\"*";
    const auto result = qv::testsupport::runProgram({"/bin/echo", awkward, ""});
    EXPECT_EQ(result.exitStatus, 0);
    // echo joins its arguments with a space, so the empty last argument shows up as the space
    // before the newline.
    EXPECT_EQ(result.standardOutput, awkward + " \n");
}

TEST(RunProgram, StandardInputIsEmpty) {
    // cat ends only at end of input, so an inherited terminal would leave it waiting.
    const auto result = qv::testsupport::runProgram({"/bin/cat"});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardOutput, "");
}

TEST(RunProgram, EnvironmentEntriesAddReplaceAndRemove) {
    qv::testsupport::ScopedEnvironment kept("QV_TEST_KEPT", "kept");
    qv::testsupport::ScopedEnvironment replaced("QV_TEST_REPLACED", "old");
    qv::testsupport::ScopedEnvironment removed("QV_TEST_REMOVED", "here");
    // An entry with a value sets the variable, a bare name removes it. "QV_TEST_ADDED=a=b" splits
    // at its first equals sign. The form ${NAME-unset} prints "unset" for a missing variable but
    // nothing for an empty one.
    const auto result = qv::testsupport::runProgram(
        {"/bin/sh", "-c", "echo \"$QV_TEST_KEPT/$QV_TEST_REPLACED/$QV_TEST_ADDED/${QV_TEST_REMOVED-unset}\""},
        {"QV_TEST_REPLACED=new", "QV_TEST_ADDED=a=b", "QV_TEST_REMOVED"});
    EXPECT_EQ(result.standardOutput, "kept/new/a=b/unset\n");
}

TEST(RunProgram, AbnormalEndAndMissingProgram) {
    // $$ is the shell's own process id, so it dies without an exit code.
    EXPECT_EQ(qv::testsupport::runProgram({"/bin/sh", "-c", "kill -KILL $$"}).exitStatus, -1);
    EXPECT_THROW(qv::testsupport::runProgram({"/nonexistent/program"}), std::runtime_error);
    EXPECT_THROW(qv::testsupport::runProgram({}), std::invalid_argument);
}

TEST(StartProgram, OutputIsInTheFileWhileAndAfterItRuns) {
    qv::testsupport::TempDirectory temp;
    const std::string out = temp / "out";
    const std::string err = temp / "err";
    const auto running =
        qv::testsupport::startProgram({"/bin/sh", "-c", "echo started; echo oops >&2; exit 7"}, {}, out, err);
    EXPECT_EQ(running.standardOutputPath, out);
    EXPECT_EQ(qv::testsupport::waitForProgram(running), 7);
    EXPECT_EQ(qv::testsupport::readFile(out), "started\n");
    EXPECT_EQ(qv::testsupport::readFile(err), "oops\n");
    struct stat status {};
    ASSERT_EQ(::stat(out.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 077, 0u) << "captured output is private to the user";
}

TEST(RunProgram, AProgramPastItsTimeoutIsKilledAndSaysSo) {
    const auto start = std::chrono::steady_clock::now();
    const auto hung = qv::testsupport::runProgram({"/bin/sleep", "30"}, {}, std::chrono::milliseconds(200));
    EXPECT_TRUE(hung.timedOut);
    EXPECT_EQ(hung.exitStatus, -1);
    // Far below the 30 second sleep, yet generous to a slow machine after the 200 ms limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));

    const auto quick = qv::testsupport::runProgram({"/bin/sh", "-c", "exit 4"}, {}, std::chrono::seconds(10));
    EXPECT_FALSE(quick.timedOut);
    EXPECT_EQ(quick.exitStatus, 4);
    EXPECT_GT(quick.peakResidentKiB, 0);

    const auto child = qv::testsupport::runInChildProcess([] { return 5; }, std::chrono::seconds(10));
    EXPECT_FALSE(child.timedOut);
    EXPECT_EQ(child.exitStatus, 5);
    const auto stuck = qv::testsupport::runInChildProcess(
        [] {
            // pause returns after a handled signal, hence the loop.
            for (;;) ::pause();
            return 0;
        },
        std::chrono::milliseconds(200));
    EXPECT_TRUE(stuck.timedOut);
}

}  // namespace
