#pragma once

// The file-system answers of LinuxFileSystem, read ahead of the walk on
// worker threads and handed over in the order the walk asks for them.
//
// The walk asks, in walk order, on one thread, and decides everything (hard
// links, mount points, packages, progress, cancel); what needs no decision,
// a run of regular files with one link, the workers add up and the walk
// takes whole (takePlainFiles). Every answer carries the time it was read:
// one older than the budget's answer lifetime is looked up again when the
// walk takes it, and a listing that old is listed again if the directory's
// modification or change time has moved since.
// Workers list the directories it is going to enter, nearest first, and look
// every entry up relative to the directory they listed, each opened by its
// whole path; so an answer is always about an entry of the directory at that
// path when it was read. A large directory is read in slices, each of them
// ahead of the walk. A question that was not foreseen (or a directory whose
// names are too long for the look-ahead) is answered the sequential way.
//
// Not thread-safe: one walk asks from one thread.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qv/fs/LinuxFileSystem.h"

namespace qv::fs {

class DirectoryPrefetcher;
struct PrefetchedDirectory;

// Memory held ahead of the walk stays below entries and bytes plus one
// directory's worth per worker.
struct PrefetchBudget {
    std::size_t entries = 16 * 1024;      // names held ahead of the walk
    std::size_t bytes = 2 * 1024 * 1024;  // their names, answers and paths
    // A directory larger than this is read in slices of this many names.
    // It also bounds how long the walk may wait for a worker, and so how
    // late a cancel is seen.
    std::size_t entriesPerDirectory = 512;
    // A directory (or slice) whose names, answers and subdirectories' paths
    // take more than this is not read ahead: the walk reads it the
    // sequential way. A few hundred bytes of bookkeeping for each
    // subdirectory come on top (at most one per name).
    std::size_t bytesPerDirectory = 192 * 1024;
    // An answer older than this when the walk takes it (a walk held up, by
    // a reader slow to take its output, say) is looked up again, and a
    // listing that old is listed again if the directory has changed since:
    // the walk counts entries as they are when it reaches them, give or take
    // this. It also bounds how far ahead reading pays, which is why the
    // budget above is small.
    std::chrono::nanoseconds answerLifetime = std::chrono::milliseconds(50);
    // A worker that has listed or looked up nothing for this long while the walk waits
    // for its directory (put aside by the scheduler, most likely) is not
    // waited for: the walk reads that directory itself.
    std::chrono::nanoseconds stalledWorker = std::chrono::milliseconds(2);
};

// The time answers are read at and taken at, in nanoseconds of a steady
// clock; called from the walk and from every worker.
using PrefetchClock = std::function<std::int64_t()>;
std::int64_t steadyNanoseconds();

class PrefetchingFileSystem : public FileSystem {
public:
    // workers threads read ahead (at least one), and as many again while the
    // reads keep waiting for the disk; the default budget keeps the
    // look-ahead to a few megabytes however wide or deep the tree. Questions
    // that were not foreseen go to sequential (LinuxFileSystem by default).
    explicit PrefetchingFileSystem(unsigned workers);
    PrefetchingFileSystem(unsigned workers, const PrefetchBudget& budget, PrefetchClock clock = steadyNanoseconds,
                          std::unique_ptr<FileSystem> sequential = nullptr);
    ~PrefetchingFileSystem() override;

    core::Result<VolumeStatus> statfs(const std::string& path) override;
    core::Result<void> lstat(const std::string& path, FileStatus& info) override;
    core::Result<std::unique_ptr<DirectoryReader>> opendir(const std::string& path) override;
    core::Result<DirectoryAttributes> getattrlist(const std::string& path) override;
    bool isFilePackageAtPath(const std::string& path) override;
    PlainFiles takePlainFiles(const std::string& path, std::size_t maxEntries, std::uint64_t maxBlocks) override;
    void endWalk() override;

    // Asked while the walk waits for a directory a worker is still reading:
    // when it answers true, opendir gives up with ECANCELED (a cancelled walk
    // reads no more entries anyway), so a cancel is not held up by a worker.
    void setInterruption(std::function<bool()> interrupted);

    // The most the look-ahead ever held (names, and bytes of names, answers and paths).
    std::size_t peakEntries() const;
    std::size_t peakBytes() const;

private:
    // A directory the walk is inside: read ahead (directory set), or read the
    // sequential way (none). A large one is read in slices: slice is the one
    // the walk asks about now, cursor the next of its entries it will ask for.
    struct Frame {
        std::string path;
        std::shared_ptr<PrefetchedDirectory> directory;
        std::vector<std::uint32_t> order;
        std::shared_ptr<PrefetchedDirectory> slice;
        std::size_t nextSlice = 0;      // in directory's later slices, the one after slice
        std::size_t questionsLeft = 0;  // of slice's entries, those not yet asked about
        std::size_t cursor = 0;
        std::size_t child = 0;    // the first of slice's children not yet entered
        std::uint32_t asked = 0;  // entries asked about so far, for the order of what lies below
    };

    // Where the answer to the walk's next question, about path, was read
    // ahead: frame is the directory the walk asks in (when it entered it
    // here), slice and index the answer (none: ask sequential). Nothing is
    // taken yet.
    struct Place {
        Frame* frame = nullptr;
        PrefetchedDirectory* slice = nullptr;
        std::size_t index = 0;
        bool interrupted = false;  // the wait for a slice was given up
    };
    Place locate(const std::string& path);
    // A listing too old to be taken as it is: whether the directory at path
    // still has the marks its parent's look-up saw before it was listed.
    bool stillAsListed(const std::string& path, const PrefetchedDirectory& directory) const;

    // Leaves the directories the walk has come back out of: the frame that
    // holds parent's entries ends up on top. False when no frame does.
    bool returnTo(std::string_view parent);
    void popFrame();
    // Gives back the memory of a directory or slice the walk is done with.
    void leave(std::shared_ptr<PrefetchedDirectory> directory);
    // Once the walk has asked about every entry of the frame's slice, waits
    // for the next slice that has any. False when the wait was interrupted.
    bool reachSliceWithQuestions(Frame& frame);

    std::unique_ptr<FileSystem> mySequential;
    std::function<bool()> myInterrupted;
    std::unique_ptr<DirectoryPrefetcher> myPrefetcher;
    std::vector<Frame> myFrames;
    std::uint32_t myWalks = 0;  // first directories entered with nothing around them
    // The entry the last lstat answered from a read-ahead directory, for the
    // attribute query that follows it.
    std::string myLastAnswered;
    std::shared_ptr<PrefetchedDirectory> myLastAnsweredIn;
    std::size_t myLastAnsweredIndex = 0;
    bool myLastLookedUpAgain = false;  // too old an answer: its attributes are asked anew too
};

// How many threads the walk's answers are best obtained with here: the cores
// this process may run on (its affinity), at least 1.
unsigned availableCores();

}  // namespace qv::fs
