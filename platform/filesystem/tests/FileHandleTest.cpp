/*
 * Drives FileHandle's readability callback with regular files and a FIFO, then checks which
 * descriptors a handle closes. The handler runs on the watcher's thread and puts what it read into
 * a PieceLog, while the test thread writes to the file and blocks on the log until the expected
 * text is complete. Each test declares its log before the handle, so the handle is destroyed first
 * and the handler's reference stays valid.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "qv/fs/FileHandle.h"
#include "testsupport/Files.h"
#include "testsupport/TempDirectory.h"

namespace {

using namespace std::chrono_literals;

// Collects the pieces a handle hands over, and lets the test wait for them.
class PieceLog {
public:
    void add(std::string piece) {
        std::lock_guard<std::mutex> hold(myMutex);
        myPieces.push_back(std::move(piece));
        myChanged.notify_all();
    }
    // Compares the whole text, so it does not matter how the bytes were split into pieces. Surplus
    // bytes fail as missing ones do: the texts never become equal and the wait gives up after 5
    // seconds.
    bool waitForJoined(const std::string& text) {
        std::unique_lock<std::mutex> hold(myMutex);
        return myChanged.wait_for(hold, 5s, [&] { return joinedLocked() == text; });
    }
    // Returns a copy made under the lock, so a test can go through it while the handler may still
    // add.
    std::vector<std::string> pieces() {
        std::lock_guard<std::mutex> hold(myMutex);
        return myPieces;
    }

private:
    // The caller must hold myMutex already; locking it again here would deadlock, as std::mutex is
    // not recursive.
    std::string joinedLocked() const {
        std::string all;
        for (const auto& piece : myPieces) all += piece;
        return all;
    }
    std::mutex myMutex;
    std::condition_variable myChanged;
    std::vector<std::string> myPieces;
};

// A failed assertion returns from this helper only; the calling test goes on.
void appendTo(int fd, const std::string& bytes) {
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), (ssize_t)bytes.size());
}

// User plus system time of all threads in the process, so a spinning watcher counts even while the
// test thread sleeps.
double cpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

template <class Work>
double cpuSecondsDuring(Work work) {
    double before = cpuSeconds();
    work();
    return cpuSeconds() - before;
}

void watch(qv::fs::FileHandle& handle, PieceLog& log) {
    handle.setReadabilityHandler([&log](qv::fs::FileHandle& h) { log.add(h.availableData()); });
}

TEST(FileHandle, RegularFileHandsOverWhatIsThereThenWhatIsAppended) {
    qv::testsupport::TempDirectory temp;
    std::string path = temp / "control";
    qv::testsupport::writeFile(path, "first");
    qv::core::UniqueFd writer(::open(path.c_str(), O_WRONLY | O_APPEND));
    ASSERT_TRUE(writer);
    PieceLog log;
    qv::fs::FileHandle handle(::open(path.c_str(), O_RDONLY | O_NONBLOCK), true);
    watch(handle, log);
    EXPECT_EQ(log.pieces(), std::vector<std::string>{"first"});  // before setReadabilityHandler returned
    appendTo(writer.get(), "second");
    EXPECT_TRUE(log.waitForJoined("firstsecond"));
    handle.setReadabilityHandler(nullptr);
    // A second watch of the same file hears "third": by then the ended one would have had it too.
    PieceLog witness;
    // A separate open has an offset of its own; moved to the end, past "firstsecond", it leaves
    // only "third" to be read.
    qv::fs::FileHandle other(::open(path.c_str(), O_RDONLY | O_NONBLOCK), true);
    ::lseek(other.fileDescriptor(), 0, SEEK_END);
    watch(other, witness);
    appendTo(writer.get(), "third");
    ASSERT_TRUE(witness.waitForJoined("third"));
    other.setReadabilityHandler(nullptr);
    EXPECT_EQ(log.pieces().size(), 2u) << "a handler ran after the watch ended";
}

std::size_t openDescriptors() { return qv::testsupport::namesInReadOrder("/proc/self/fd").size(); }

TEST(FileHandle, EndedWatchesOfRegularFilesLeaveNoDescriptorBehind) {
    // Ending a watch closes what it waited with in the background; every
    // round must still be heard, and nothing may stay open once that is done.
    qv::testsupport::TempDirectory temp;
    std::string path = temp / "control";
    qv::testsupport::writeFile(path, "");
    qv::core::UniqueFd writer(::open(path.c_str(), O_WRONLY | O_APPEND));
    ASSERT_TRUE(writer);
    // Counted with the writer already open, so the writer is part of the baseline.
    const std::size_t before = openDescriptors();
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        PieceLog log;
        qv::fs::FileHandle handle(::open(path.c_str(), O_RDONLY | O_NONBLOCK), true);
        ASSERT_GE(handle.fileDescriptor(), 0);
        ::lseek(handle.fileDescriptor(), 0, SEEK_END);
        // Reading starts at the end of the file, since earlier rounds left their text there: from
        // the beginning, the second round would log "cancel\n" twice and never match.
        watch(handle, log);
        appendTo(writer.get(), "cancel\n");
        ASSERT_TRUE(log.waitForJoined("cancel\n"));
    }
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (openDescriptors() > before && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_LE(openDescriptors(), before);
}

TEST(FileHandle, FifoKeepsWorkingAfterAWriterHangsUp) {
    qv::testsupport::TempDirectory temp;
    std::string path = temp / "fifo";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    PieceLog log;
    // O_NONBLOCK lets the reading end open before there is a writer; a blocking open would wait
    // for one.
    qv::fs::FileHandle handle(::open(path.c_str(), O_RDONLY | O_NONBLOCK), true);
    watch(handle, log);

    qv::core::UniqueFd writer(::open(path.c_str(), O_WRONLY));
    appendTo(writer.get(), "can");
    EXPECT_TRUE(log.waitForJoined("can"));
    writer.reset();  // the reader now sees a hang-up, which must not end the watch or spin it

    // A watcher spinning on the hang-up would burn up to about 0.3 s of CPU in this time, well
    // over the limit of 0.1.
    EXPECT_LT(cpuSecondsDuring([] { std::this_thread::sleep_for(300ms); }), 0.1);
    writer.reset(::open(path.c_str(), O_WRONLY));
    appendTo(writer.get(), "cancel\n");
    EXPECT_TRUE(log.waitForJoined("cancancel\n"));
    writer.reset();
    // An empty piece would mean that the handler was called with nothing to read, for instance on
    // a hang-up.
    for (const std::string& piece : log.pieces()) {
        EXPECT_FALSE(piece.empty());
    }
}

TEST(FileHandle, LargeBacklogArrivesInBoundedPieces) {
    qv::testsupport::TempDirectory temp;
    std::string path = temp / "control";
    std::string backlog(200 * 1024, 'b');
    qv::testsupport::writeFile(path, backlog);
    PieceLog log;
    qv::fs::FileHandle handle(::open(path.c_str(), O_RDONLY), true);
    watch(handle, log);
    EXPECT_TRUE(log.waitForJoined(backlog));
    // The watcher calls the handler again as long as the readable count changes and is not zero,
    // so 204800 bytes may take several calls.
    EXPECT_GT(log.pieces().size(), 1u);
}

TEST(FileHandle, ClosesItsDescriptorOnlyWhenItOwnsIt) {
    int owned = ::open("/dev/null", O_RDONLY);
    int borrowed = ::open("/dev/null", O_RDONLY);
    int handedOver = ::open("/dev/null", O_RDONLY);
    {
        qv::fs::FileHandle a(owned, true), b(borrowed, false), c{qv::core::UniqueFd(handedOver)};
        EXPECT_EQ(c.fileDescriptor(), handedOver);
    }
    // F_GETFD gives -1 for a closed number. Nothing may be opened between the block's end and
    // these checks, or a freed number could be in use again.
    EXPECT_EQ(::fcntl(owned, F_GETFD), -1);
    EXPECT_NE(::fcntl(borrowed, F_GETFD), -1);
    EXPECT_EQ(::fcntl(handedOver, F_GETFD), -1);
    ::close(borrowed);
}

}  // namespace
