// Cancelling in the middle of a deep walk through a real control file, a
// FIFO or a regular file that is appended to, at a known point of the walk.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "testsupport/DiskmeterOutput.h"
#include "SessionRunner.h"
#include "StagedFileSystem.h"
#include "qv/core/UniqueFd.h"

namespace {

using namespace std::chrono_literals;

constexpr int depth = 6;

// Writes the word into the control file and waits until the channel has seen it.
bool cancelAndWait(int writer, qv::diskmeter::ControlChannel& control) {
    if (::write(writer, "cancel\n", 7) != 7) return false;
    for (auto until = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < until;) {
        if (control.isCancelled()) return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

class CancelledWalk : public ::testing::TestWithParam<bool /* FIFO */> {};

TEST_P(CancelledWalk, OpenDirectoriesWriteTheirPartialSumsThenTheMarker) {
    const bool useFifo = GetParam();
    qv::testsupport::TempDirectory temp;
    // tree/d/d/... : every level holds a file f and the next level d; the
    // deepest one holds only f. The control word arrives as the walk reaches it.
    std::vector<std::string> levels = {temp.makeDirectory("tree")};
    for (int i = 1; i <= depth; ++i)
        levels.push_back(temp.makeDirectory(levels.back().substr(temp.path().size() + 1) + "/d"));
    long long b = 0;
    for (const std::string& level : levels)
        b = qv::testsupport::blocksOf(temp.makeFile(level.substr(temp.path().size() + 1) + "/f", 4096));

    const std::string control = temp / "control";
    qv::core::UniqueFd writer;
    if (useFifo) {
        ASSERT_EQ(::mkfifo(control.c_str(), 0600), 0);
        writer.reset(::open(control.c_str(), O_RDWR | O_NONBLOCK));
    } else {
        qv::testsupport::writeFile(control, "");
        writer.reset(::open(control.c_str(), O_WRONLY | O_APPEND));
    }
    ASSERT_TRUE(writer);

    qv::testsupport::StagedFileSystem fileSystem;
    qv::diskmeter::ControlChannel control_;
    bool cancelSeen = false;
    fileSystem.onLstat = [&](const std::string& path) {
        if (path == levels.back() && !cancelSeen) cancelSeen = cancelAndWait(writer.get(), control_);
    };
    qv::testsupport::SessionResult result =
        qv::testsupport::runStagedSession(fileSystem, control_, {levels[0], temp / "scan.out", control});
    ASSERT_TRUE(cancelSeen);

    // The deepest level reads no entry once cancelled; every level above it
    // has counted its f only if f came before d in its listing.
    std::string expected = "^start$\n";
    long long partial = 0;
    for (int i = depth - 1; i >= 0; --i) {
        auto names = qv::testsupport::namesInReadOrder(levels[i]);
        if (names.front() == "f") partial += b;
        if (partial > 0) expected += qv::testsupport::line(partial, levels[i]);
    }
    expected += "^cancel$\n";
    EXPECT_EQ(result.output, expected);
}

TEST(CancelAfterTheLastCheck, StillEndsWithTheMarker) {
    // The word arrives while the only file is looked at, after the walk's
    // last isCancelled(): every size is whole, and the marker follows.
    qv::testsupport::TempDirectory temp;
    const std::string tree = temp.makeDirectory("tree");
    const std::string file = temp.makeFile("tree/f", 4096);
    const std::string control = temp / "control";
    qv::testsupport::writeFile(control, "");
    qv::core::UniqueFd writer(::open(control.c_str(), O_WRONLY | O_APPEND));
    ASSERT_TRUE(writer);

    qv::testsupport::StagedFileSystem fileSystem;
    qv::diskmeter::ControlChannel control_;
    bool cancelSeen = false;
    fileSystem.onLstat = [&](const std::string& path) {
        if (path == file) cancelSeen = cancelAndWait(writer.get(), control_);
    };
    qv::testsupport::SessionResult result =
        qv::testsupport::runStagedSession(fileSystem, control_, {tree, temp / "scan.out", control});
    ASSERT_TRUE(cancelSeen);
    EXPECT_EQ(result.output, "^start$\n" + qv::testsupport::line(qv::testsupport::blocksOf(file), tree) + "^cancel$\n");
}

INSTANTIATE_TEST_SUITE_P(ControlFileKinds, CancelledWalk, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Fifo" : "AppendedRegularFile"; });

}  // namespace
