#pragma once

// Worker threads that read directories ahead of the walk, nearest in walk
// order first, within a budget of entries and bytes. The walk asks for a
// directory with await(): it waits for a worker that has it in hand, or reads
// it itself when no worker has started on it; and gives it back with
// release() once it has left it, which returns its memory (and that of
// whatever below it was read but never asked for) to the budget.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <queue>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "AdaptiveMutex.h"
#include "PrefetchedDirectory.h"
#include "qv/fs/PrefetchingFileSystem.h"

namespace qv::fs {

class DirectoryPrefetcher {
public:
    // workers read whenever there is room ahead of the walk; diskWaitWorkers
    // more join them only while reads keep waiting for the disk (a cold
    // cache), when more reads at once are what makes the walk faster.
    // clock times the answers (steady nanoseconds; called from every thread).
    DirectoryPrefetcher(unsigned workers, unsigned diskWaitWorkers, PrefetchBudget budget, PrefetchClock clock);
    ~DirectoryPrefetcher();
    DirectoryPrefetcher(const DirectoryPrefetcher&) = delete;
    DirectoryPrefetcher& operator=(const DirectoryPrefetcher&) = delete;

    // A directory the walk is about to enter that nothing was read ahead for,
    // at the given position in walk order.
    std::shared_ptr<PrefetchedDirectory> add(std::string path, std::vector<std::uint32_t> order);
    // Returns true once the directory is Done; false when interrupted said so
    // while a worker still had it in hand (asked every half millisecond).
    // When the worker that has it in hand lists or looks up nothing for the budget's
    // stalledWorker time, the walk reads a copy of it instead, and directory
    // is then that copy.
    bool await(std::shared_ptr<PrefetchedDirectory>& directory, const std::function<bool()>& interrupted);
    // The walk, listing the rest of directory, describes its next slice
    // (path, order, firstIndex, startPosition, listed and questions
    // set), to be read ahead like a directory.
    void addSlice(PrefetchedDirectory& directory, std::shared_ptr<PrefetchedDirectory> slice);
    // The walk has left these directories.
    void release(std::span<const std::shared_ptr<PrefetchedDirectory>> directories);

    // Tells the workers to end, without waiting for them (one that is reading
    // gives up within a few entries; the destructor joins them). Afterwards
    // await() hands a directory back declined, to be read the sequential way.
    void stop();

    // Whether the answers of a directory (or slice) that is Done are too old to be taken now.
    bool isStale(const PrefetchedDirectory& directory) const {
        return myClock() - directory.readAt > myBudget.answerLifetime.count();
    }

    // How many names a slice of a large directory holds.
    std::size_t sliceSize() const { return myBudget.entriesPerDirectory; }

    // The most that was ever held, for the tests of the budget.
    std::size_t peakEntries() const;
    std::size_t peakBytes() const;

private:
    struct LaterInWalk {
        bool operator()(const std::shared_ptr<PrefetchedDirectory>& a,
                        const std::shared_ptr<PrefetchedDirectory>& b) const {
            return a->order > b->order;
        }
    };

    void work(bool spare);
    void noteDiskWaitLocked(bool waited);
    bool waitingForTheDiskLocked() const;
    // Lists and looks up without the lock; the directory is Running and ours.
    void read(PrefetchedDirectory& directory) const;
    // Under the lock: charges the budget, schedules the subdirectories.
    void finish(PrefetchedDirectory& directory);
    // Takes directory and what was read ahead below it off the budget; those
    // that are Done go into dropped, to be freed once the lock is given up.
    void releaseLocked(const std::shared_ptr<PrefetchedDirectory>& directory,
                       std::vector<std::shared_ptr<PrefetchedDirectory>>& dropped);
    void wakeWorkersLocked(std::size_t jobs);
    bool fitsLocked() const;
    std::size_t entriesAheadLocked() const;
    void notePaceLocked(std::size_t taken);
    bool roomAgainLocked() const;

    const PrefetchBudget myBudget;
    const PrefetchClock myClock;
    mutable AdaptiveMutex myLock;
    std::condition_variable_any myWork;       // a directory to read, or room in the budget
    std::condition_variable_any myDone;       // a directory finished
    std::condition_variable_any mySpareWork;  // as myWork, for the workers that join while the disk is waited for
    std::priority_queue<std::shared_ptr<PrefetchedDirectory>, std::vector<std::shared_ptr<PrefetchedDirectory>>,
                        LaterInWalk>
        myPending;
    std::size_t myHeldEntries = 0;
    // How much the walk takes in the time an answer lives, from what it gives
    // back: the look-ahead holds no more than that (within the budget), so
    // that what is read ahead is taken before it is too old to be.
    std::size_t myPaceEntries = 0;
    std::int64_t myPaceSince = 0;
    std::size_t myPaceTaken = 0;
    std::int64_t myWalkWaited = 0;  // all the time the walk waited for a worker
    std::int64_t myPaceWaited = 0;  // myWalkWaited when the stretch began
    std::size_t myHeldBytes = 0;
    std::size_t myPeakEntries = 0;
    std::size_t myPeakBytes = 0;
    std::size_t myIdleWorkers = 0;
    std::size_t myIdleSpares = 0;
    std::size_t myReadingWorkers = 0;  // workers with a directory in hand
    std::size_t myReadingSpares = 0;
    std::uint32_t myDiskWaitShare = 0;
    const PrefetchedDirectory* myAwaited = nullptr;  // what the walk waits for
    std::atomic<bool> myStopping{false};             // read without the lock by workers in the middle of a directory
    std::vector<std::thread> myWorkers;
};

}  // namespace qv::fs
