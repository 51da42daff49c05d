#include "DirectoryPrefetcher.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <climits>

#include "GetdentsReader.h"
#include "qv/fs/ChildPath.h"

namespace qv::fs {
namespace {

// A directory's marks come with the same look-up at no cost.
constexpr unsigned wantedStatus =
    STATX_TYPE | STATX_MODE | STATX_NLINK | STATX_INO | STATX_BLOCKS | STATX_MTIME | STATX_CTIME;

EntryAnswer answerFrom(const struct statx& status) {
    EntryAnswer answer;
    answer.inode = status.stx_ino;
    answer.blocks = status.stx_blocks;
    answer.linkCount = status.stx_nlink;
    answer.mode = status.stx_mode;
    if (status.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) {
        answer.mountRoot =
            (status.stx_attributes & STATX_ATTR_MOUNT_ROOT) ? EntryAnswer::MountRoot::Yes : EntryAnswer::MountRoot::No;
    }
    return answer;
}

bool isDotOrDotDot(std::string_view name) { return name == "." || name == ".."; }

// What a read directory holds in memory, as the budget counts it.
std::size_t bytesHeldBy(const PrefetchedDirectory& directory) {
    std::size_t bytes = directory.names.size() + directory.nameStarts.size() * sizeof(std::uint32_t) +
                        directory.answers.size() * sizeof(EntryAnswer);
    for (const auto& [index, child] : directory.children) {
        bytes += sizeof(PrefetchedDirectory) + child->path.size() + child->order.size() * sizeof(std::uint32_t);
    }
    return bytes;
}

void forget(PrefetchedDirectory& directory) {
    directory.children.clear();
    std::vector<EntryAnswer>().swap(directory.answers);
    std::vector<std::uint32_t>().swap(directory.nameStarts);
    std::string().swap(directory.names);
}

// Marks each run of regular files with one link, from its end backwards:
// every one of them learns how many follow it in the run and their blocks.
// "." and ".." (never looked up) and failed look-ups end a run.
void markPlainRuns(PrefetchedDirectory& directory) {
    std::uint32_t ahead = 0;
    std::uint64_t blocksAhead = 0;
    for (std::size_t i = directory.answers.size(); i-- > 0;) {
        EntryAnswer& answer = directory.answers[i];
        if (answer.plainAhead == 0) {
            ahead = 0;
            blocksAhead = 0;
            continue;
        }
        answer.plainAhead = ++ahead;
        answer.plainBlocksAhead = blocksAhead += answer.blocks;
    }
}

}  // namespace

DirectoryPrefetcher::DirectoryPrefetcher(unsigned workers, unsigned diskWaitWorkers, PrefetchBudget budget,
                                         PrefetchClock clock)
    : myBudget(budget), myClock(std::move(clock)) {
    for (unsigned i = 0; i < workers + diskWaitWorkers; ++i) {
        const bool spare = i >= workers;
        myWorkers.emplace_back([this, spare] { work(spare); });
    }
}

DirectoryPrefetcher::~DirectoryPrefetcher() {
    stop();
    for (std::thread& worker : myWorkers) {
        worker.join();
    }
}

void DirectoryPrefetcher::stop() {
    {
        std::lock_guard lock(myLock);
        myStopping = true;
    }
    myWork.notify_all();
    mySpareWork.notify_all();
}

std::shared_ptr<PrefetchedDirectory> DirectoryPrefetcher::add(std::string path, std::vector<std::uint32_t> order) {
    auto directory = std::make_shared<PrefetchedDirectory>();
    directory->path = std::move(path);
    directory->order = std::move(order);
    return directory;  // not queued: the walk reads it at once in await()
}

bool DirectoryPrefetcher::await(std::shared_ptr<PrefetchedDirectory>& directory,
                                const std::function<bool()>& interrupted) {
    if (directory->state.load(std::memory_order_acquire) == PrefetchedDirectory::State::Done) {
        return true;  // read ahead in time: the usual case, and no lock to take
    }
    std::unique_lock lock(myLock);
    if (directory->state == PrefetchedDirectory::State::Pending) {
        // Nobody has it in hand: reading it here is quicker than waiting for a
        // worker. Its place in the queue is skipped once it is no longer Pending.
        directory->state = PrefetchedDirectory::State::Running;
        lock.unlock();
        read(*directory);
        lock.lock();
        finish(*directory);
        return true;
    }
    myAwaited = directory.get();
    const std::int64_t waitFrom = myClock();
    const auto done = [&] { return directory->state == PrefetchedDirectory::State::Done; };
    // A worker that the machine has put aside can keep the walk waiting for
    // tens of milliseconds, while everything read ahead of the walk grows
    // old. One that has listed or looked up nothing for a while is not waited for:
    // the walk reads the directory itself.
    std::uint32_t seen = directory->progress.load(std::memory_order_relaxed);
    auto stalledSince = std::chrono::steady_clock::now();
    bool takeOver = false;
    while (!done()) {
        if (myDone.wait_for(lock, std::chrono::microseconds(500), done)) {
            break;
        }
        if (interrupted) {
            // A cancel must not wait for a worker either.
            lock.unlock();
            const bool stop = interrupted();
            lock.lock();
            if (stop) {
                break;
            }
        }
        const std::uint32_t now = directory->progress.load(std::memory_order_relaxed);
        if (now != seen) {
            seen = now;
            stalledSince = std::chrono::steady_clock::now();
        } else if (!done() && std::chrono::steady_clock::now() - stalledSince >= myBudget.stalledWorker) {
            takeOver = true;
            break;
        }
    }
    myAwaited = nullptr;
    myWalkWaited += myClock() - waitFrom;
    if (!takeOver) {
        return done();
    }
    // The worker's reading is abandoned (it forgets what it read when it is
    // done); the walk reads a copy of what it was given, described the same way.
    auto copy = std::make_shared<PrefetchedDirectory>();
    copy->path = directory->path;
    copy->order = directory->order;
    copy->firstIndex = directory->firstIndex;
    copy->startPosition = directory->startPosition;
    copy->marks = directory->marks;
    if (directory->firstIndex > 0) {
        copy->listed = directory->listed;  // a later slice's description, set before it was handed out
        copy->questions = directory->questions;
    }
    copy->state = PrefetchedDirectory::State::Running;
    directory->abandoned = true;
    directory = std::move(copy);
    lock.unlock();
    read(*directory);
    lock.lock();
    finish(*directory);
    return true;
}

std::size_t DirectoryPrefetcher::entriesAheadLocked() const {
    return myPaceEntries == 0 ? myBudget.entries : std::min(myBudget.entries, myPaceEntries);
}

bool DirectoryPrefetcher::fitsLocked() const {
    // A worker starts while the look-ahead is below its budget; the directory
    // it reads may take it past by at most one directory's worth per worker.
    return myHeldEntries < entriesAheadLocked() && myHeldBytes < myBudget.bytes;
}

bool DirectoryPrefetcher::roomAgainLocked() const {
    // Woken again only once a quarter of the budget is free, not for every
    // directory the walk leaves: the walk then runs on what is ahead of it.
    return myHeldEntries <= entriesAheadLocked() / 4 * 3 && myHeldBytes <= myBudget.bytes / 4 * 3;
}

void DirectoryPrefetcher::notePaceLocked(std::size_t taken) {
    // Measured over stretches of an eighth of a lifetime: as many entries may
    // be held as the walk took in half a lifetime, and at least a few
    // directories' worth, so that a walk held up (by a slow reader, or by the
    // machine) finds little read ahead that it must read again.
    myPaceTaken += taken;
    const std::int64_t now = myClock();
    const std::int64_t stretch = myBudget.answerLifetime.count() / 8;
    if (myPaceSince == 0) {
        myPaceSince = now;
        myPaceWaited = myWalkWaited;
        return;
    }
    if (now - myPaceSince < stretch) {
        return;
    }
    // The walk's own pace: the time it waited for a worker (or the disk)
    // does not count, or a look-ahead too short to keep it going would only
    // grow shorter.
    const std::int64_t elapsed = std::max<std::int64_t>(now - myPaceSince - (myWalkWaited - myPaceWaited), stretch / 8);
    myPaceWaited = myWalkWaited;
    const double perHalfLifetime = static_cast<double>(myPaceTaken) *
                                   static_cast<double>(myBudget.answerLifetime.count() / 2) /
                                   static_cast<double>(elapsed);
    const std::size_t floor = 4 * myBudget.entriesPerDirectory;
    const std::size_t pace = std::max(floor, static_cast<std::size_t>(perHalfLifetime));
    // Rises at once, falls by halves: one slow stretch does not empty the look-ahead.
    myPaceEntries = myPaceEntries == 0 || pace > myPaceEntries ? pace : std::max(pace, myPaceEntries / 2);
    myPaceSince = now;
    myPaceTaken = 0;
}

namespace {

long voluntarySwitches() {
    struct rusage usage {};
    ::getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

}  // namespace

void DirectoryPrefetcher::work(bool spare) {
    std::unique_lock lock(myLock);
    std::size_t& idle = spare ? myIdleSpares : myIdleWorkers;
    auto& wakeUp = spare ? mySpareWork : myWork;
    unsigned reads = 0;
    for (;;) {
        ++idle;
        wakeUp.wait(lock, [&] {
            return myStopping || (!myPending.empty() && fitsLocked() && (!spare || waitingForTheDiskLocked()));
        });
        --idle;
        if (myStopping) {
            return;
        }
        std::shared_ptr<PrefetchedDirectory> next = myPending.top();
        myPending.pop();
        if (next->state != PrefetchedDirectory::State::Pending || next->abandoned) {
            continue;
        }
        next->state = PrefetchedDirectory::State::Running;
        std::size_t& reading = spare ? myReadingSpares : myReadingWorkers;
        ++reading;
        lock.unlock();
        // Reading takes no lock: a thread that gave up the processor meanwhile
        // waited for the disk. Every fourth read is timed that way.
        const bool sampled = ++reads % 4 == 0;
        const long switchesBefore = sampled ? voluntarySwitches() : 0;
        read(*next);
        const bool waited = sampled && voluntarySwitches() != switchesBefore;
        lock.lock();
        if (sampled) {
            noteDiskWaitLocked(waited);
        }
        finish(*next);  // counted as reading still: it takes its next one itself
        --reading;
    }
}

void DirectoryPrefetcher::noteDiskWaitLocked(bool waited) {
    // The share of recent reads that waited, in 1/65536ths, falling by a
    // sixty-fourth a timed read. The spare workers read while it is above 1/8.
    const bool before = waitingForTheDiskLocked();
    myDiskWaitShare = myDiskWaitShare - myDiskWaitShare / 64 + (waited ? 65536 / 64 : 0);
    if (!before && waitingForTheDiskLocked()) {
        mySpareWork.notify_all();
    }
}

bool DirectoryPrefetcher::waitingForTheDiskLocked() const { return myDiskWaitShare > 65536 / 8; }

void DirectoryPrefetcher::read(PrefetchedDirectory& directory) const {
    // Every answer is as old as the listing: the clock is read first.
    directory.readAt = myClock();
    // Opened by its whole path, as the sequential walk would find it now; its
    // entries are then looked up in this directory and no other.
    const int descriptor = openDirectoryForListing(directory.path);
    if (descriptor < 0) {
        directory.openError = errno;
        return;
    }
    GetdentsReader reader{core::UniqueFd(descriptor)};
    const bool isLaterSlice = directory.firstIndex > 0;
    if (isLaterSlice) {
        // The walk answers the slice itself when the directory at the path is
        // no longer the one it listed, or the place cannot be found again.
        if (identityOf(reader.descriptor()) != directory.listed || !reader.seek(directory.startPosition)) {
            directory.declined = true;
            return;
        }
    }
    for (;;) {
        if (directory.nameStarts.size() == myBudget.entriesPerDirectory) {
            if (isLaterSlice) {
                break;  // the walk knows where the next one starts
            }
            // Lists on: the rest is read in slices. Is there any?
            const std::int64_t position = reader.position();
            auto next = reader.readEntry();
            if (next && *next) {
                const std::optional<FileIdentity> listed = identityOf(reader.descriptor());
                if (!listed) {
                    directory.declined = true;
                    forget(directory);
                    return;
                }
                directory.more = true;
                directory.morePosition = position;
                directory.listed = *listed;
            } else if (!next) {
                directory.listError = static_cast<int>(next.error().code());
            }
            break;
        }
        auto name = reader.readEntry();
        if (!name) {
            directory.listError = static_cast<int>(name.error().code());
            break;
        }
        if (!*name) {
            break;
        }
        directory.progress.fetch_add(1, std::memory_order_relaxed);
        directory.nameStarts.push_back(static_cast<std::uint32_t>(directory.names.size()));
        directory.names.append(**name);
        directory.names.push_back('\0');
        if (directory.names.size() + directory.nameStarts.size() * sizeof(EntryAnswer) > myBudget.bytesPerDirectory) {
            directory.declined = true;  // long names: the walk reads this one itself
            forget(directory);
            return;
        }
    }
    directory.answers.resize(directory.nameStarts.size());
    for (std::size_t i = 0; i < directory.nameStarts.size(); ++i) {
        if (i % 64 == 0 && myStopping.load(std::memory_order_relaxed)) {
            directory.declined = true;  // stopped: if the walk still asks, it reads this itself
            forget(directory);
            return;
        }
        std::string_view name = directory.name(i);
        if (isDotOrDotDot(name)) {
            continue;
        }
        if (!isLaterSlice) {
            ++directory.questions;  // a later slice's were counted by the walk as it listed them
        }
        struct statx status {};
        directory.progress.fetch_add(1, std::memory_order_relaxed);
        if (::statx(reader.descriptor(), name.data(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, wantedStatus, &status) !=
            0) {
            directory.answers[i].error = static_cast<std::int16_t>(errno);
            continue;
        }
        EntryAnswer& answer = directory.answers[i] = answerFrom(status);
        const std::size_t childPathSize =
            directory.path == "/" ? 1 + name.size() : directory.path.size() + 1 + name.size();
        if (childPathSize >= PATH_MAX) {
            continue;  // the walk's look-up by the whole path fails: it asks, and is refused
        }
        if (S_ISREG(answer.mode) && answer.linkCount == 1) {
            answer.plainAhead = 1;  // one of a run, counted below
        }
        // The walk enters every directory that is not a mount point; where the
        // kernel does not tell, it asks by path, and nothing is read ahead.
        if (S_ISDIR(answer.mode) && answer.mountRoot == EntryAnswer::MountRoot::No) {
            auto child = std::make_shared<PrefetchedDirectory>();
            child->path = buildPath(directory.path, name);
            child->order = directory.orderOf(i);
            child->marks = marksFrom(status);
            directory.children.emplace_back(static_cast<std::uint32_t>(i), std::move(child));
        }
    }
    markPlainRuns(directory);
    // Long paths below it: too much to keep ahead. The record of each
    // subdirectory (one at most for every name) comes on top, or a slice of
    // nothing but subdirectories, as in a folder of one folder per package,
    // would be read by the walk, with every one of them.
    if (bytesHeldBy(directory) - directory.children.size() * sizeof(PrefetchedDirectory) > myBudget.bytesPerDirectory) {
        directory.declined = true;
        forget(directory);
    }
}

void DirectoryPrefetcher::finish(PrefetchedDirectory& directory) {
    if (directory.abandoned) {
        forget(directory);
    } else {
        directory.chargedEntries = directory.nameStarts.size() + directory.children.size();
        directory.chargedBytes = bytesHeldBy(directory);
        for (const auto& [index, child] : directory.children) {
            myPending.push(child);
        }
        myHeldEntries += directory.chargedEntries;
        myHeldBytes += directory.chargedBytes;
        myPeakEntries = std::max(myPeakEntries, myHeldEntries);
        myPeakBytes = std::max(myPeakBytes, myHeldBytes);
    }
    directory.state.store(PrefetchedDirectory::State::Done, std::memory_order_release);
    if (&directory == myAwaited) {
        myDone.notify_one();  // only the walk waits, and only for this one
    }
    wakeWorkersLocked(directory.children.size());
}

void DirectoryPrefetcher::wakeWorkersLocked(std::size_t jobs) {
    // Only as many idle workers as there are directories waiting beyond one
    // for each worker still reading (which takes its next one itself, soon):
    // waking a worker costs about as much as reading a small directory.
    // (A thread that is starting, or a spare once the disk is no longer
    // waited for, takes nothing by itself: only those reading count.)
    const std::size_t reading = myReadingWorkers + (waitingForTheDiskLocked() ? myReadingSpares : 0);
    std::size_t wanted = std::min(jobs, myPending.size() > reading ? myPending.size() - reading : 0);
    for (std::size_t i = 0; wanted > 0 && i < myIdleWorkers; ++i, --wanted) {
        myWork.notify_one();
    }
    if (waitingForTheDiskLocked()) {
        for (std::size_t spare = 0; wanted > 0 && spare < myIdleSpares; ++spare, --wanted) {
            mySpareWork.notify_one();
        }
    }
}

void DirectoryPrefetcher::addSlice(PrefetchedDirectory& directory, std::shared_ptr<PrefetchedDirectory> slice) {
    std::lock_guard lock(myLock);
    directory.slices.push_back(slice);
    myPending.push(std::move(slice));
    wakeWorkersLocked(1);
}

void DirectoryPrefetcher::release(std::span<const std::shared_ptr<PrefetchedDirectory>> directories) {
    std::vector<std::shared_ptr<PrefetchedDirectory>> dropped;
    {
        std::lock_guard lock(myLock);
        const bool wasFull = !roomAgainLocked();
        std::size_t taken = 0;
        for (const auto& directory : directories) {
            taken += directory->chargedEntries;
            releaseLocked(directory, dropped);
        }
        const std::size_t aheadBefore = entriesAheadLocked();
        notePaceLocked(taken);
        // Room again: the walk has taken enough, or its pace allows more ahead.
        if ((wasFull || entriesAheadLocked() > aheadBefore) && roomAgainLocked()) {
            wakeWorkersLocked(myPending.size());
        }
    }
    // Freed without the lock: no worker touches a directory once it is Done.
    for (const auto& directory : dropped) {
        forget(*directory);
    }
}

void DirectoryPrefetcher::releaseLocked(const std::shared_ptr<PrefetchedDirectory>& directory,
                                        std::vector<std::shared_ptr<PrefetchedDirectory>>& dropped) {
    // Without recursion: what was read ahead below it can be thousands of levels deep.
    std::vector<std::shared_ptr<PrefetchedDirectory>> below{directory};
    while (!below.empty()) {
        std::shared_ptr<PrefetchedDirectory> one = std::move(below.back());
        below.pop_back();
        one->abandoned = true;
        if (one->state != PrefetchedDirectory::State::Done) {
            continue;  // a worker forgets it when it is finished; a pending one is skipped
        }
        for (auto& [index, child] : one->children) {
            below.push_back(child);
        }
        for (auto& slice : one->slices) {
            below.push_back(std::move(slice));
        }
        one->slices.clear();
        myHeldEntries -= one->chargedEntries;
        myHeldBytes -= one->chargedBytes;
        one->chargedEntries = one->chargedBytes = 0;
        dropped.push_back(std::move(one));
    }
}

std::size_t DirectoryPrefetcher::peakEntries() const {
    std::lock_guard lock(myLock);
    return myPeakEntries;
}

std::size_t DirectoryPrefetcher::peakBytes() const {
    std::lock_guard lock(myLock);
    return myPeakBytes;
}

}  // namespace qv::fs
