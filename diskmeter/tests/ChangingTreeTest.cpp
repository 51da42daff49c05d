// The real program on a tree that changes while it is walked. OUTPUT is a
// FIFO whose buffer is filled so that exactly one chosen line no longer fits:
// the walk stands still in that line's write while the test changes the
// tree, and goes on when the test starts reading.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include "testsupport/DiskmeterOutput.h"
#include "qv/core/FileIO.h"
#include "qv/core/UniqueFd.h"
#include "qv/fs/PrefetchingFileSystem.h"
#include "testsupport/Files.h"
#include "testsupport/RunProgram.h"
#include "testsupport/TempDirectory.h"

namespace {

using namespace std::chrono_literals;
using qv::testsupport::blocksOf;
using qv::testsupport::line;

const std::string startLine = "^start$\n";

// Whether the program's main thread is waiting to write into a full pipe:
// its wait channel says so, or, where the kernel names none, its system call.
bool blockedInPipeWrite(int pid) {
    const std::string task = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid);
    auto wchan = qv::core::readTextFile(task + "/wchan");
    if (wchan && wchan->find("pipe_write") != std::string::npos) return true;
    auto syscall = qv::core::readTextFile(task + "/syscall");
    return syscall && syscall->starts_with(std::to_string(SYS_write) + " ");
}

// Bytes waiting in the pipe.
int bytesInPipe(int fd) {
    int count = -1;
    return ::ioctl(fd, FIONREAD, &count) == 0 ? count : -1;
}

class ChangingTree : public ::testing::TestWithParam<std::string /* walk threads */> {
protected:
    void SetUp() override {
        if (!qv::testsupport::rootVolumeKeepsSmallScansProgressFree()) {
            GTEST_SKIP() << "the root volume is too small for progress-free output";
        }
    }

    // Runs the program on root and calls change while it is blocked writing
    // blockedLine, which must be the first line after "^start$". The output
    // file's contents.
    std::string scanChangingAt(const qv::testsupport::TempDirectory& temp, const std::string& root,
                               const std::string& blockedLine, const std::function<void()>& change) {
        const std::string fifo = temp / "scan.fifo";
        EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        qv::core::UniqueFd reader(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        qv::core::UniqueFd filler(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
        EXPECT_TRUE(reader && filler);
        // One page of buffer: a write of at most PIPE_BUF bytes that does not
        // fit into what is left of it waits, whole, for the reader.
        const long page = ::sysconf(_SC_PAGESIZE);
        EXPECT_GE(::fcntl(reader.get(), F_SETPIPE_SZ, page), 0);
        const long capacity = ::fcntl(reader.get(), F_GETPIPE_SZ);
        EXPECT_EQ(capacity, page);
        const std::string padding(capacity - startLine.size() - (blockedLine.size() - 1), '.');
        EXPECT_EQ(::write(filler.get(), padding.data(), padding.size()), static_cast<ssize_t>(padding.size()));
        filler.reset();  // the bytes stay in the pipe while the reader holds it

        qv::testsupport::RunningProgram program = qv::testsupport::startProgram(
            {DISKMETER_PROGRAM, root, fifo}, {"QV_DISKMETER_THREADS=" + GetParam()}, temp / "stdout", temp / "stderr");
        bool blocked = false;
        for (auto until = std::chrono::steady_clock::now() + 20s;
             !blocked && std::chrono::steady_clock::now() < until;) {
            std::this_thread::sleep_for(1ms);
            blocked = bytesInPipe(reader.get()) == static_cast<int>(padding.size() + startLine.size()) &&
                      blockedInPipeWrite(program.pid);
        }
        EXPECT_TRUE(blocked) << "the walk never reached the blocked line";
        if (blocked) change();

        EXPECT_EQ(::fcntl(reader.get(), F_SETFL, 0), 0);  // now wait for the rest
        auto written = qv::core::readAll(reader.get());
        EXPECT_EQ(qv::testsupport::waitForProgram(program), 0);
        EXPECT_TRUE(written);
        std::string output = written ? std::string(written->begin(), written->end()) : std::string();
        EXPECT_TRUE(output.starts_with(padding));
        return output.substr(std::min(output.size(), padding.size()));
    }
};

// tree/a/b/c/x/fx, and beside b in tree/a files f*, several of them listed
// after b so that the walk comes back to tree/a to look at them. The names
// of those files also exist, much larger, in another directory (other):
// looking them up there instead of in tree/a shows in tree/a's size.
struct RenameFixture {
    std::string tree;
    long long fx = 0;     // blocks of fx
    long long files = 0;  // blocks of the files in tree/a
    std::vector<std::string> names;
};

RenameFixture makeRenameFixture(const qv::testsupport::TempDirectory& temp) {
    RenameFixture fixture;
    fixture.tree = temp.makeDirectory("tree");
    fixture.fx = blocksOf(temp.makeFile("tree/a/b/c/x/fx", 4096));
    auto listedAfterB = [&] {
        auto order = qv::testsupport::namesInReadOrder(temp / "tree/a");
        return order.end() - std::find(order.begin(), order.end(), "b") - 1;
    };
    for (int i = 0; i < 64 && (i < 6 || listedAfterB() < 3); ++i) {
        fixture.names.push_back("f" + std::to_string(i));
        fixture.files += blocksOf(temp.makeFile("tree/a/" + fixture.names.back(), 4096));
    }
    return fixture;
}

TEST_P(ChangingTree, ADirectoryRenamedWhileTheWalkIsInsideIt) {
    // The walk is writing tree/a/b/c/x's line when tree/a/b moves away,
    // either out of the tree or up into tree itself (whose listing the walk
    // has already read, so it does not meet b there again). What the walk has
    // not yet finished of c and b is gone from the tree; tree/a's own files
    // must still be the ones counted, never the larger ones of the same names
    // in the directory b now lives in.
    struct Case {
        const char* what;
        std::string moveTo;    // relative to the temporary directory
        std::string filesDir;  // where the larger namesakes are
    };
    const Case cases[] = {
        {"out of the tree", "outside/b", "outside"},
        {"within the tree", "tree/b2", "tree"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qv::testsupport::TempDirectory temp;
        RenameFixture fixture = makeRenameFixture(temp);
        long long namesakes = 0;
        for (const std::string& name : fixture.names) {
            namesakes += blocksOf(temp.makeFile(c.filesDir + "/" + name, 300 * 1024));
        }
        const std::string& t = fixture.tree;
        const std::string blocked = line(fixture.fx, t + "/a/b/c/x");
        std::string output = scanChangingAt(
            temp, t, blocked, [&] { ASSERT_EQ(::rename((temp / "tree/a/b").c_str(), (temp / c.moveTo).c_str()), 0); });
        const long long a = fixture.fx + fixture.files;
        const long long inTree = c.filesDir == std::string("tree") ? namesakes : 0;
        EXPECT_EQ(output, startLine + blocked + line(fixture.fx, t + "/a/b/c") + line(fixture.fx, t + "/a/b") +
                              line(a, t + "/a") + line(a + inTree, t));
    }
}

TEST_P(ChangingTree, ADirectorySwappedForAnotherAtItsPath) {
    // While the walk is inside tree/a/b/c/x, tree/a is moved aside and
    // another directory takes its path. The sequential walk looks the rest of
    // tree/a's listing up at that path, as a walk of whole paths would; the
    // walk that reads ahead has looked tree/a's entries up when it listed
    // them, before the swap. Either way the directory moved aside is not
    // visited again and each answer is that of one state of the tree.
    qv::testsupport::TempDirectory temp;
    RenameFixture fixture = makeRenameFixture(temp);
    for (const std::string& name : fixture.names) temp.makeFile("replacement/" + name, 20 * 1024);
    const std::string& t = fixture.tree;
    const auto order = qv::testsupport::namesInReadOrder(temp / "tree/a");
    const auto b = std::find(order.begin(), order.end(), "b");
    long long a = fixture.fx;
    for (auto name = order.begin(); name != order.end(); ++name) {
        const bool swapped = GetParam() == "1" && name > b;
        if (name != b) a += blocksOf(temp / ((swapped ? "replacement/" : "tree/a/") + *name));
    }
    const std::string blocked = line(fixture.fx, t + "/a/b/c/x");
    std::string output = scanChangingAt(temp, t, blocked, [&] {
        ASSERT_EQ(::rename((temp / "tree/a").c_str(), (temp / "aside").c_str()), 0);
        ASSERT_EQ(::rename((temp / "replacement").c_str(), (temp / "tree/a").c_str()), 0);
    });
    EXPECT_EQ(output, startLine + blocked + line(fixture.fx, t + "/a/b/c") + line(fixture.fx, t + "/a/b") +
                          line(a, t + "/a") + line(a, t));
}

TEST_P(ChangingTree, FilesChangedWhileTheWalkIsHeldUpCountAsTheyAreWhenItGetsThere) {
    // The reader takes the output slowly: the walk stands still in
    // tree/a/b/c/x's line for longer than an answer read ahead may live.
    // Meanwhile files of tree/a that the walk has yet to reach are deleted,
    // replaced by a link, or recreated larger. Every walk counts them as they
    // are when it reaches them, as the sequential walk does.
    qv::testsupport::TempDirectory temp;
    RenameFixture fixture = makeRenameFixture(temp);
    const std::string& t = fixture.tree;
    const auto order = qv::testsupport::namesInReadOrder(temp / "tree/a");
    const auto b = std::find(order.begin(), order.end(), "b");
    ASSERT_GE(order.end() - b, 4);
    const std::string deleted = *(b + 1), linked = *(b + 2), regrown = *(b + 3);
    const std::string blocked = line(fixture.fx, t + "/a/b/c/x");
    std::string output = scanChangingAt(temp, t, blocked, [&] {
        std::this_thread::sleep_for(2 * qv::fs::PrefetchBudget().answerLifetime);
        ASSERT_EQ(::unlink((temp / ("tree/a/" + deleted)).c_str()), 0);
        ASSERT_EQ(::unlink((temp / ("tree/a/" + linked)).c_str()), 0);
        ASSERT_EQ(::symlink(regrown.c_str(), (temp / ("tree/a/" + linked)).c_str()), 0);
        ASSERT_EQ(::unlink((temp / ("tree/a/" + regrown)).c_str()), 0);
        temp.makeFile("tree/a/" + regrown, 200 * 1024);
    });
    long long a = fixture.fx;
    for (const std::string& name : order) {
        if (name != "b" && name != deleted && name != linked) a += blocksOf(temp / ("tree/a/" + name));
    }
    EXPECT_EQ(output, startLine + blocked + line(fixture.fx, t + "/a/b/c") + line(fixture.fx, t + "/a/b") +
                          line(a, t + "/a") + line(a, t));
}

INSTANTIATE_TEST_SUITE_P(Walks, ChangingTree, ::testing::Values("1", "4"),
                         [](const auto& info) { return "Threads" + info.param; });

}  // namespace
