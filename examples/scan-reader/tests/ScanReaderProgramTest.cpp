// scan-reader as scripts and CI run it: standard output not a terminal.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include "testsupport/RunProgram.h"
#include "testsupport/Files.h"
#include "testsupport/TempDirectory.h"

namespace {

using namespace std::chrono_literals;

// TMPDIR points at an empty directory of the test's own, so whatever the program fails to remove
// shows up there.
TEST(ScanReaderProgram, PlainOutputAndNothingLeftBehind) {
    qv::testsupport::TempDirectory temp;
    std::string tree = temp.makeDirectory("tree");
    long long big = qv::testsupport::blocksOf(temp.makeFile("tree/big/data", 3 * 1024 * 1024));
    long long small = qv::testsupport::blocksOf(temp.makeFile("tree/small/data", 1000));
    std::string privateTemp = temp.makeDirectory("tmp");

    qv::testsupport::ProgramResult result = qv::testsupport::runProgram({SCAN_READER_PROGRAM, tree}, {"TMPDIR=" + privateTemp});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardOutput.find('\033'), std::string::npos) << "escape codes off a terminal";
    EXPECT_EQ(result.standardOutput.find('\r'), std::string::npos);
    // The three are tree, big and small. The tree's total includes both files, so it sorts ahead
    // of big although both round to 3.0 MiB. The sizes are padded to twelve columns.
    const std::string expectedEnd = "3 directories with data under " + tree + "\nLargest directories:\n" +
                                    "     3.0 MiB  " + tree + "\n" + "     3.0 MiB  " + tree + "/big\n";
    EXPECT_NE(result.standardOutput.find(expectedEnd), std::string::npos) << result.standardOutput;
    // The size of small is left open, because the blocks a 1000-byte file takes depend on the file
    // system.
    EXPECT_NE(result.standardOutput.find(tree + "/small\n"), std::string::npos);
    // 3 MiB is 6144 blocks of 512 bytes. A file system that stored the data in fewer would upset
    // the sizes expected above.
    EXPECT_EQ(big, 3 * 1024 * 2);
    EXPECT_GT(small, 0);
    EXPECT_TRUE(qv::testsupport::namesInReadOrder(privateTemp).empty()) << "left files in TMPDIR";
}

TEST(ScanReaderProgram, InterruptCancelsThroughTheControlFile) {
    qv::testsupport::TempDirectory temp;
    std::string privateTemp = temp.makeDirectory("tmp");
    // "/" takes far longer to walk than the interrupt takes to arrive.
    auto program = qv::testsupport::startProgram({SCAN_READER_PROGRAM, "/"}, {"TMPDIR=" + privateTemp}, temp / "out");
    // The program prints "Scanning" after its signal handlers are in place; a SIGINT sent sooner
    // could kill it outright. The ten seconds keep the test from hanging if the text never
    // appears.
    for (auto until = std::chrono::steady_clock::now() + 10s;
         qv::testsupport::readFile(temp / "out").find("Scanning") == std::string::npos &&
         std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(5ms);
    }
    ::kill(program.pid, SIGINT);
    // The signal goes to the reader's pid alone, so 130 also shows that the scanner took the
    // request from the control file and answered with its cancel line.
    EXPECT_EQ(qv::testsupport::waitForProgram(program), 130);
    std::string out = qv::testsupport::readFile(temp / "out");
    EXPECT_NE(out.find("Cancelling ...\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Scan cancelled: the sizes below are partial.\n"), std::string::npos) << out;
    EXPECT_TRUE(qv::testsupport::namesInReadOrder(privateTemp).empty()) << "left files in TMPDIR";
}

}  // namespace
