// The walk with answers read ahead by worker threads writes, byte for byte,
// what the sequential walk writes: on generated trees with hard links across
// directories, packages, odd names, files that are not regular, a directory
// large enough to be read in slices (with directories below it), and a mount
// below the root where the system has one.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <random>

#include "testsupport/DiskmeterOutput.h"
#include "SessionRunner.h"
#include "StagedFileSystem.h"
#include "qv/fs/PrefetchingFileSystem.h"
#include "testsupport/Files.h"
#include "testsupport/RunProgram.h"
#include "testsupport/TempDirectory.h"

namespace {

// A tree drawn from seed: directories up to five levels deep, files of mixed
// sizes, some of them linked again from a later directory.
void makeTree(const qv::testsupport::TempDirectory& temp, const std::string& root, std::uint32_t seed) {
    std::mt19937 random(seed);
    auto below = [&](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
    const std::string oddNames[] = {"tab\there", "new\nline", "bad\xff\xfe", "dollar$\n^", " lead"};
    std::vector<std::string> files;
    std::vector<std::pair<std::string, int>> open = {{root, 0}};
    while (!open.empty()) {
        auto [directory, depth] = open.back();
        open.pop_back();
        for (std::uint32_t i = 0, n = below(12); i < n; ++i) {
            const std::string name =
                below(10) == 0 ? oddNames[below(std::size(oddNames))] + std::to_string(i) : "f" + std::to_string(i);
            files.push_back(temp.makeFile(directory.substr(temp.path().size() + 1) + "/" + name, below(20000)));
        }
        if (!files.empty() && below(3) == 0) {
            ASSERT_EQ(::link(files[below(files.size())].c_str(), (directory + "/hardlink").c_str()), 0);
        }
        if (below(4) == 0) {
            ASSERT_EQ(::symlink(root.c_str(), (directory + "/up").c_str()), 0);
            ASSERT_EQ(::mkfifo((directory + "/pipe").c_str(), 0600), 0);
        }
        for (std::uint32_t i = 0, count = depth == 0 ? 4 : depth < 5 ? below(5) : 0; i < count; ++i) {
            // Plain directories, packages, and mail stores (paths holding "/Library/Mail").
            const std::string n = std::to_string(i);
            const std::string kinds[] = {"d" + n, "d" + n, "Tool" + n + ".APP", "Library/Mail" + n, "e" + n};
            const std::string child = directory + "/" + kinds[below(std::size(kinds))];
            ASSERT_TRUE(qv::testsupport::makeDirectories(child));
            open.emplace_back(child, depth + 1);
        }
    }
}

// Runs the program with the given number of walk threads; the output file and standard error.
std::pair<std::string, std::string> scan(const qv::testsupport::TempDirectory& temp, const std::string& root,
                                         const std::string& threads) {
    const std::string output = temp / ("scan-" + threads + ".out");
    qv::testsupport::ProgramResult result =
        qv::testsupport::runProgram({DISKMETER_PROGRAM, root, output}, {"QV_DISKMETER_THREADS=" + threads});
    EXPECT_EQ(result.exitStatus, 0);
    return {qv::testsupport::readFile(output), result.standardError};
}

TEST(WalkAgreement, ReadAheadWalkWritesWhatTheSequentialWalkWrites) {
    if (!qv::testsupport::rootVolumeKeepsSmallScansProgressFree()) {
        GTEST_SKIP() << "the root volume is too small for progress-free output";
    }
    qv::testsupport::TempDirectory temp;
    std::vector<std::string> roots;
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        roots.push_back(temp.makeDirectory("tree" + std::to_string(seed)));
        makeTree(temp, roots.back(), seed);
    }
    // Many slices of entries, with directories below them.
    const std::string wide = roots.front() + "/wide";
    for (int i = 0; i < 5000; ++i) temp.makeFile("tree1/wide/e" + std::to_string(i), i % 7 == 0 ? 3000 : 0);
    makeTree(temp, temp.makeDirectory("tree1/wide/sub"), 4);
    roots.push_back(roots[1] + "/");  // a trailing slash doubles the slashes below
    roots.push_back("/sys/fs");       // a mount (cgroup) below the root on most systems

    for (const std::string& root : roots) {
        SCOPED_TRACE(root);
        const auto sequential = scan(temp, root, "1");
        for (const char* threads : {"2", "5"}) {
            const auto readAhead = scan(temp, root, threads);
            EXPECT_EQ(readAhead.first, sequential.first) << threads << " threads";
            EXPECT_EQ(readAhead.second, sequential.second) << threads << " threads";
        }
        if (root != "/sys/fs") {
            EXPECT_GT(std::count(sequential.first.begin(), sequential.first.end(), '\t'), 5);
        }
    }
}

TEST(WalkAgreement, ReadAheadWalkWritesEveryProgressLineWhereTheSequentialWalkDoes) {
    // Runs of plain files are taken whole, up to the file that raises the
    // percentage. Against volumes of a few sizes (one a file's worth, so
    // that almost every file writes a line; percentages past 100; a divisor
    // of the whole tree) both walks must write the same lines, progress
    // included, in the same places.
    qv::testsupport::TempDirectory temp;
    const std::string root = temp.makeDirectory("tree");
    makeTree(temp, root, 7);
    for (int i = 0; i < 1500; ++i) temp.makeFile("tree/wide/e" + std::to_string(i), i % 3 == 0 ? 9000 : 100);
    const std::string output = temp / "scan.out";

    auto scanInProcess = [&](qv::fs::FileSystem& fileSystem) {
        qv::diskmeter::ControlChannel control;
        return qv::testsupport::runStagedSession(fileSystem, control, {root, output});
    };
    qv::testsupport::StagedFileSystem measuring;
    const std::string whole = scanInProcess(measuring).output;
    const std::size_t lastTab = whole.rfind('\t');
    ASSERT_NE(lastTab, std::string::npos);
    const long long treeBlocks = std::stoll(whole.substr(whole.rfind("^", lastTab) + 1));
    ASSERT_GT(treeBlocks, 1000);

    // Slices of 64 names, so that runs end at slice ends too.
    qv::fs::PrefetchBudget budget;
    budget.entriesPerDirectory = 64;
    for (long long used : {8LL, treeBlocks / 250, treeBlocks / 3, treeBlocks, treeBlocks * 3}) {
        SCOPED_TRACE(used);
        auto staged = [&] {
            auto fileSystem = std::make_unique<qv::testsupport::StagedFileSystem>();
            fileSystem->volumes["/"] = qv::testsupport::volumeWithUsedUnits(static_cast<std::uint64_t>(used));
            return fileSystem;
        };
        auto sequential = staged();
        const qv::testsupport::SessionResult expected = scanInProcess(*sequential);
        EXPECT_GT(std::count(expected.output.begin(), expected.output.end(), '-'), 2);
        qv::fs::PrefetchingFileSystem readingAhead(3, budget, qv::fs::steadyNanoseconds, staged());
        const qv::testsupport::SessionResult got = scanInProcess(readingAhead);
        EXPECT_EQ(got.output, expected.output);
        EXPECT_EQ(got.standardOutput, expected.standardOutput);
        EXPECT_EQ(got.standardError, expected.standardError);
    }
}

}  // namespace
