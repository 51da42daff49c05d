#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <thread>

#include "DirectoryPrefetcher.h"
#include "qv/fs/ChildPath.h"
#include "qv/fs/LinuxFileSystem.h"
#include "qv/fs/PrefetchingFileSystem.h"
#include "testsupport/Files.h"
#include "testsupport/TempDirectory.h"

namespace {

// Asks in the storage walk's order (a directory listed whole, then each
// entry, into every directory that is not a mount point) and writes down
// every answer; stops after at most limit questions.
void walk(qv::fs::FileSystem& fileSystem, const std::string& path, std::string& transcript, std::size_t& limit) {
    if (limit == 0) return;
    --limit;
    qv::fs::FileStatus info;
    auto status = fileSystem.lstat(path, info);
    transcript += path + (status ? " mode " + std::to_string(info.mode) + " links " + std::to_string(info.linkCount) +
                                       " inode " + std::to_string(info.inode) + " blocks " + std::to_string(info.blocks)
                                 : " error " + std::to_string(status.error().code()));
    transcript += '\n';
    if (!status || (info.mode & qv::fs::fileTypeMask) != qv::fs::directoryType) return;
    auto attributes = fileSystem.getattrlist(path);
    if (!attributes || attributes->mountStatus != 0) {
        transcript += "not entered\n";
        return;
    }
    auto reader = fileSystem.opendir(path);
    if (!reader) {
        transcript += "cannot open " + std::to_string(reader.error().code()) + "\n";
        return;
    }
    std::vector<std::string> names;
    for (;;) {
        auto name = (*reader)->readEntry();
        if (!name || !*name) break;
        if (**name != "." && **name != "..") names.emplace_back(**name);
    }
    reader->reset();
    for (const std::string& name : names) walk(fileSystem, qv::fs::buildPath(path, name), transcript, limit);
}

class PrefetchingWalk : public ::testing::Test {
protected:
    void SetUp() override {
        // A wide directory with directories below it, and many small ones around it.
        for (int i = 0; i < 600; ++i) myTemp.makeFile("tree/wide/e" + std::to_string(i), i % 5 == 0 ? 5000 : 0);
        for (int d = 0; d < 40; ++d) {
            for (int f = 0; f < 8; ++f) {
                myTemp.makeFile("tree/d" + std::to_string(d % 7) + "/s" + std::to_string(d) + "/f" + std::to_string(f),
                                f * 1000);
                myTemp.makeFile("tree/wide/w" + std::to_string(d) + "/f" + std::to_string(f), 100);
            }
        }
        // Around the slice size of the test's budget (32 names, "." and ".." included).
        for (int n : {29, 30, 31, 62, 63}) {
            for (int i = 0; i < n; ++i) myTemp.makeFile("tree/edge" + std::to_string(n) + "/f" + std::to_string(i), 10);
        }
        ASSERT_EQ(::symlink("d1", (myTemp / "tree/link").c_str()), 0);
        ASSERT_EQ(::mkfifo((myTemp / "tree/d2/pipe").c_str(), 0600), 0);
        ASSERT_EQ(::link((myTemp / "tree/d3/s3/f2").c_str(), (myTemp / "tree/d4/alias").c_str()), 0);
    }

    qv::testsupport::TempDirectory myTemp;
};

TEST_F(PrefetchingWalk, AnswersAsTheSequentialFileSystemWithinItsBudget) {
    std::string expected;
    std::size_t unlimited = SIZE_MAX;
    qv::fs::LinuxFileSystem sequential;
    walk(sequential, myTemp / "tree", expected, unlimited);
    walk(sequential, "/sys/fs", expected, unlimited);  // a mount below the root on most systems
    ASSERT_GT(std::count(expected.begin(), expected.end(), '\n'), 1200);

    // A budget much smaller than the tree, and slices much smaller than the
    // wide directory.
    qv::fs::PrefetchBudget budget;
    budget.entries = 64;
    budget.bytes = 16 * 1024;
    budget.entriesPerDirectory = 32;
    budget.bytesPerDirectory = 4 * 1024;
    const unsigned workers = 3;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        qv::fs::PrefetchingFileSystem prefetching(workers, budget);
        std::string got;
        std::size_t limit = SIZE_MAX;
        walk(prefetching, myTemp / "tree", got, limit);
        walk(prefetching, "/sys/fs", got, limit);
        EXPECT_EQ(got, expected);
        // Below the budget when a worker starts, then at most one directory
        // per worker (those that join while the disk is waited for included)
        // and one read by the walk itself.
        const unsigned readers = 2 * workers + 1;
        EXPECT_LE(prefetching.peakEntries(), budget.entries + readers * 2 * budget.entriesPerDirectory);
        EXPECT_LE(prefetching.peakBytes(),
                  budget.bytes + readers * (budget.bytesPerDirectory +
                                            budget.entriesPerDirectory * sizeof(qv::fs::PrefetchedDirectory)));
        EXPECT_GT(prefetching.peakEntries(), 0u);
    }
}

TEST_F(PrefetchingWalk, AWalkLeftPartWayEndsCleanly) {
    // As a cancelled walk does: workers are still reading ahead when the
    // walk stops asking, ends the walk and the file system goes away. What is
    // asked after the end is still answered, the sequential way.
    std::string whole;
    std::size_t unlimited = SIZE_MAX;
    qv::fs::LinuxFileSystem sequential;
    walk(sequential, myTemp / "tree", whole, unlimited);
    for (std::size_t stopAfter : {1u, 5u, 50u, 400u}) {
        SCOPED_TRACE(stopAfter);
        std::string expected, got;
        std::size_t limit = stopAfter;
        walk(sequential, myTemp / "tree", expected, limit);
        limit = stopAfter;
        qv::fs::PrefetchingFileSystem prefetching(4);
        walk(prefetching, myTemp / "tree", got, limit);
        EXPECT_EQ(got, expected);
        prefetching.endWalk();
        std::string afterTheEnd;
        limit = SIZE_MAX;
        walk(prefetching, myTemp / "tree", afterTheEnd, limit);
        EXPECT_EQ(afterTheEnd, whole);
    }
}

TEST_F(PrefetchingWalk, AWalkWhoseWorkersAreHeldUpReadsOnByItself) {
    // Workers the machine has put aside: every one of them stops as it
    // starts on a directory or slice, until the test lets them go. The walk
    // must not wait for them; it reads what they hold itself and answers as
    // the sequential walk does.
    std::string expected;
    std::size_t unlimited = SIZE_MAX;
    qv::fs::LinuxFileSystem sequential;
    walk(sequential, myTemp / "tree", expected, unlimited);

    std::atomic<std::thread::id> walker;
    std::atomic<bool> released = false;
    const qv::fs::PrefetchClock holdingWorkers = [&] {
        while (std::this_thread::get_id() != walker.load() && !released.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return qv::fs::steadyNanoseconds();
    };
    qv::fs::PrefetchBudget budget;
    budget.entriesPerDirectory = 32;  // the wide directory in slices, each read by a worker first
    qv::fs::PrefetchingFileSystem prefetching(2, budget, holdingWorkers);
    auto walked = std::async(std::launch::async, [&] {
        walker = std::this_thread::get_id();
        std::string got;
        std::size_t limit = SIZE_MAX;
        walk(prefetching, myTemp / "tree", got, limit);
        return got;
    });
    const bool finishedAlone = walked.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    released = true;
    EXPECT_TRUE(finishedAlone) << "the walk waited for workers that were held up";
    EXPECT_EQ(walked.get(), expected);
}

TEST(PrefetchingSlices, ADirectoryReplacedBetweenItsSlicesEndsItsListing) {
    // The first slice is read ahead; then another directory takes the path.
    // The walk must not list on from the first one's place in the other one
    // (its names would be mixed in): the listing ends with an error, as a
    // listing that fails part way does, and only the first slice's names are given.
    qv::testsupport::TempDirectory temp;
    for (int i = 0; i < 100; ++i) {
        temp.makeFile("tree/big/b" + std::to_string(i), 0);
        temp.makeFile("other/o" + std::to_string(i), 0);
    }
    qv::fs::PrefetchBudget budget;
    budget.entriesPerDirectory = 32;
    qv::fs::PrefetchingFileSystem prefetching(1, budget);
    qv::fs::FileStatus info;
    ASSERT_TRUE(prefetching.lstat(temp / "tree", info));
    ASSERT_TRUE(prefetching.getattrlist(temp / "tree"));
    auto tree = prefetching.opendir(temp / "tree");
    ASSERT_TRUE(tree);
    while (auto name = (*tree)->readEntry()) {
        if (!*name) break;
    }
    ASSERT_TRUE(prefetching.lstat(temp / "tree/big", info));
    ASSERT_TRUE(prefetching.getattrlist(temp / "tree/big"));
    auto big = prefetching.opendir(temp / "tree/big");  // its first slice is in hand
    ASSERT_TRUE(big);
    ASSERT_EQ(::rename((temp / "tree/big").c_str(), (temp / "old").c_str()), 0);
    ASSERT_EQ(::rename((temp / "other").c_str(), (temp / "tree/big").c_str()), 0);

    std::size_t names = 0;
    bool failed = false;
    for (;;) {
        auto name = (*big)->readEntry();
        if (!name) {
            failed = true;
            break;
        }
        if (!*name) break;
        if (**name == "." || **name == "..") continue;
        EXPECT_EQ((**name)[0], 'b') << **name;
        ++names;
    }
    EXPECT_TRUE(failed);
    EXPECT_GT(names, 0u);
    EXPECT_LE(names, budget.entriesPerDirectory);
}

// A clock the test moves by hand: an answer is as old as the test says.
class HandClock {
public:
    qv::fs::PrefetchClock clock() const {
        return [now = myNow] { return now->load(); };
    }
    void advance(std::chrono::nanoseconds by) { *myNow += by.count(); }

private:
    std::shared_ptr<std::atomic<std::int64_t>> myNow = std::make_shared<std::atomic<std::int64_t>>(0);
};

// The blocks of directory's regular files as the storage walk counts them:
// runs of plain files taken whole where the file system offers them, every
// other entry looked up.
std::uint64_t countedBlocks(qv::fs::FileSystem& fileSystem, const std::string& directory,
                            const std::vector<std::string>& names) {
    std::uint64_t blocks = 0;
    for (std::size_t i = 0; i < names.size();) {
        const std::string path = qv::fs::buildPath(directory, names[i]);
        const qv::fs::PlainFiles run = fileSystem.takePlainFiles(path, names.size() - i, UINT64_MAX);
        if (run.count > 0) {
            blocks += run.blocks;
            i += run.count;
            continue;
        }
        qv::fs::FileStatus info;
        if (fileSystem.lstat(path, info) && (info.mode & qv::fs::fileTypeMask) == qv::fs::regularFileType) {
            blocks += info.blocks;
        }
        ++i;
    }
    return blocks;
}

// The names of an open directory without "." and "..".
std::vector<std::string> namesOf(qv::fs::DirectoryReader& reader) {
    std::vector<std::string> names;
    for (;;) {
        auto name = reader.readEntry();
        if (!name || !*name) break;
        if (**name != "." && **name != "..") names.emplace_back(**name);
    }
    return names;
}

TEST(PrefetchingAnswers, ASliceOfNothingButSubdirectoriesIsReadAhead) {
    // As a folder holding one folder per package: every name of its first
    // slice is a directory. The walk takes all of them from the look-ahead;
    // none is looked up the sequential way (the clock stands still, so no
    // answer grows too old).
    struct CountingFileSystem : qv::fs::LinuxFileSystem {
        explicit CountingFileSystem(std::string below, std::shared_ptr<std::atomic<int>> count)
            : myBelow(std::move(below)), myCount(std::move(count)) {}
        qv::core::Result<void> lstat(const std::string& path, qv::fs::FileStatus& info) override {
            if (path.starts_with(myBelow)) ++*myCount;
            return LinuxFileSystem::lstat(path, info);
        }
        std::string myBelow;
        std::shared_ptr<std::atomic<int>> myCount;
    };
    qv::testsupport::TempDirectory temp;
    qv::fs::PrefetchBudget budget;
    budget.entriesPerDirectory = 64;
    budget.bytesPerDirectory = 16 * 1024;  // far more than the slice's names, answers and paths
    for (std::size_t i = 0; i < budget.entriesPerDirectory + 20; ++i) {
        temp.makeFile("tree/packages/package-" + std::to_string(i) + "/copyright", 100);
    }
    std::string expected;
    std::size_t unlimited = SIZE_MAX;
    qv::fs::LinuxFileSystem sequential;
    walk(sequential, temp / "tree", expected, unlimited);

    auto lookedUpBelow = std::make_shared<std::atomic<int>>(0);
    HandClock clock;
    qv::fs::PrefetchingFileSystem prefetching(
        2, budget, clock.clock(), std::make_unique<CountingFileSystem>(temp / "tree/packages/", lookedUpBelow));
    std::string got;
    walk(prefetching, temp / "tree", got, unlimited);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(lookedUpBelow->load(), 0);
}

TEST(PrefetchingAnswers, AnAnswerTakenPastItsLifetimeIsLookedUpAgain) {
    // tree/a and tree/a/sub are read ahead; then, while the walk stands
    // still (a reader slow to take its output), files of tree/a are deleted,
    // replaced by a link and recreated larger, and sub's one file is renamed.
    // Taken within its lifetime, an answer stands as it was read; past it,
    // the walk sees the tree as it is when it gets there.
    struct Case {
        const char* what;
        std::chrono::nanoseconds heldFor;
        bool seesTheChange;
    };
    const qv::fs::PrefetchBudget budget;
    const Case cases[] = {
        {"held for the lifetime", budget.answerLifetime, false},
        {"held a moment longer", budget.answerLifetime + std::chrono::nanoseconds(1), true},
        {"held a second", std::chrono::seconds(1), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qv::testsupport::TempDirectory temp;
        const std::string tree = temp.makeDirectory("tree");
        const std::string a = tree + "/a";
        const long long kept = qv::testsupport::blocksOf(temp.makeFile("tree/a/kept", 4096));
        const long long deleted = qv::testsupport::blocksOf(temp.makeFile("tree/a/deleted", 4096));
        const long long linked = qv::testsupport::blocksOf(temp.makeFile("tree/a/linked", 4096));
        const long long regrown = qv::testsupport::blocksOf(temp.makeFile("tree/a/regrown", 4096));
        temp.makeFile("tree/a/sub/before", 10);

        HandClock clock;
        qv::fs::PrefetchingFileSystem prefetching(2, budget, clock.clock());
        qv::fs::FileStatus info;
        ASSERT_TRUE(prefetching.lstat(tree, info));
        ASSERT_TRUE(prefetching.getattrlist(tree));
        auto treeReader = prefetching.opendir(tree);
        ASSERT_TRUE(treeReader);
        ASSERT_EQ(namesOf(**treeReader), std::vector<std::string>{"a"});
        ASSERT_TRUE(prefetching.lstat(a, info));
        ASSERT_TRUE(prefetching.getattrlist(a));
        auto aReader = prefetching.opendir(a);
        ASSERT_TRUE(aReader);
        const std::vector<std::string> names = namesOf(**aReader);
        ASSERT_EQ(names.size(), 5u);
        // Until sub is read ahead too: the look-ahead then holds tree (3 names and
        // a subdirectory), a (7 and 1) and sub (3).
        for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
             prefetching.peakEntries() < 15 && std::chrono::steady_clock::now() < until;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(prefetching.peakEntries(), 15u);

        clock.advance(c.heldFor);
        ASSERT_EQ(::unlink((a + "/deleted").c_str()), 0);
        ASSERT_EQ(::unlink((a + "/linked").c_str()), 0);
        ASSERT_EQ(::symlink("kept", (a + "/linked").c_str()), 0);
        ASSERT_EQ(::unlink((a + "/regrown").c_str()), 0);
        const long long regrownNow = qv::testsupport::blocksOf(temp.makeFile("tree/a/regrown", 64 * 1024));
        ASSERT_EQ(::rename((a + "/sub/before").c_str(), (a + "/sub/after").c_str()), 0);

        // sub comes before some files or after them, as the file system
        // lists it; the walk takes the entries in that order.
        const auto sub = std::find(names.begin(), names.end(), "sub");
        ASSERT_NE(sub, names.end());
        std::uint64_t blocks = countedBlocks(prefetching, a, {names.begin(), sub});
        ASSERT_TRUE(prefetching.lstat(a + "/sub", info));
        ASSERT_TRUE(prefetching.getattrlist(a + "/sub"));
        auto subReader = prefetching.opendir(a + "/sub");
        ASSERT_TRUE(subReader);
        const std::vector<std::string> subNames = namesOf(**subReader);
        subReader->reset();
        blocks += countedBlocks(prefetching, a, {sub + 1, names.end()});
        if (c.seesTheChange) {
            EXPECT_EQ(blocks, static_cast<std::uint64_t>(kept + regrownNow));
            EXPECT_EQ(subNames, std::vector<std::string>{"after"});
        } else {
            EXPECT_EQ(blocks, static_cast<std::uint64_t>(kept + deleted + linked + regrown));
            EXPECT_EQ(subNames, std::vector<std::string>{"before"});
        }
    }
}

TEST(AvailableCores, FollowsTheAffinity) {
    // As under taskset: the cores this thread may run on, not those online.
    cpu_set_t before;
    ASSERT_EQ(::sched_getaffinity(0, sizeof before, &before), 0);
    int first = 0;
    while (!CPU_ISSET(first, &before)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(qv::fs::availableCores(), 1u);
    ASSERT_EQ(::sched_setaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(qv::fs::availableCores(), static_cast<unsigned>(CPU_COUNT(&before)));
}

}  // namespace
