#include "DirectoryPrefetcher.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <climits>

#include "GetdentsReader.h"
#include "qv/fs/ChildPath.h"

namespace qv::fs {
namespace {

constexpr unsigned wantedStatus = STATX_TYPE | STATX_MODE | STATX_NLINK | STATX_INO | STATX_BLOCKS;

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

}  // namespace

DirectoryPrefetcher::DirectoryPrefetcher(unsigned workers, PrefetchBudget budget) : myBudget(budget) {
    for (unsigned i = 0; i < workers; ++i) {
        myWorkers.emplace_back([this] { work(); });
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
}

std::shared_ptr<PrefetchedDirectory> DirectoryPrefetcher::add(std::string path, std::vector<std::uint32_t> order) {
    auto directory = std::make_shared<PrefetchedDirectory>();
    directory->path = std::move(path);
    directory->order = std::move(order);
    return directory;  // not queued: the walk reads it at once in await()
}

bool DirectoryPrefetcher::await(const std::shared_ptr<PrefetchedDirectory>& directory,
                                const std::function<bool()>& interrupted) {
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
    const auto done = [&] { return directory->state == PrefetchedDirectory::State::Done; };
    while (!done()) {
        if (!interrupted) {
            myDone.wait(lock, done);
        } else if (!myDone.wait_for(lock, std::chrono::microseconds(500), done)) {
            // A worker that the machine has put aside can keep the walk
            // waiting; a cancel must not.
            lock.unlock();
            const bool stop = interrupted();
            lock.lock();
            if (stop) {
                break;
            }
        }
    }
    myAwaited = nullptr;
    return done();
}

bool DirectoryPrefetcher::fitsLocked() const {
    // A worker starts while the look-ahead is below its budget; the directory
    // it reads may take it past by at most one directory's worth per worker.
    return myHeldEntries < myBudget.entries && myHeldBytes < myBudget.bytes;
}

bool DirectoryPrefetcher::roomAgainLocked() const {
    // Woken again only once a quarter of the budget is free, not for every
    // directory the walk leaves: the walk then runs on what is ahead of it.
    return myHeldEntries <= myBudget.entries / 4 * 3 && myHeldBytes <= myBudget.bytes / 4 * 3;
}

void DirectoryPrefetcher::work() {
    std::unique_lock lock(myLock);
    for (;;) {
        ++myIdleWorkers;
        myWork.wait(lock, [&] { return myStopping || (!myPending.empty() && fitsLocked()); });
        --myIdleWorkers;
        if (myStopping) {
            return;
        }
        std::shared_ptr<PrefetchedDirectory> next = myPending.top();
        myPending.pop();
        if (next->state != PrefetchedDirectory::State::Pending || next->abandoned) {
            continue;
        }
        next->state = PrefetchedDirectory::State::Running;
        lock.unlock();
        read(*next);
        lock.lock();
        finish(*next);
    }
}

void DirectoryPrefetcher::read(PrefetchedDirectory& directory) const {
    // Opened by its whole path, as the sequential walk would find it now; its
    // entries are then looked up in this directory and no other.
    int descriptor;
    do {
        descriptor = ::open(directory.path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        directory.openError = errno;
        return;
    }
    GetdentsReader reader{core::UniqueFd(descriptor)};
    for (;;) {
        auto name = reader.readEntry();
        if (!name) {
            directory.listError = static_cast<int>(name.error().code());
            break;
        }
        if (!*name) {
            break;
        }
        directory.nameStarts.push_back(static_cast<std::uint32_t>(directory.names.size()));
        directory.names.append(**name);
        directory.names.push_back('\0');
        if (directory.nameStarts.size() > myBudget.entriesPerDirectory ||
            directory.names.size() + directory.nameStarts.size() * sizeof(EntryAnswer) > myBudget.bytesPerDirectory) {
            directory.declined = true;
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
        struct statx status {};
        if (::statx(reader.descriptor(), name.data(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, wantedStatus, &status) !=
            0) {
            directory.answers[i].error = errno;
            continue;
        }
        const EntryAnswer& answer = directory.answers[i] = answerFrom(status);
        // The walk enters every directory that is not a mount point; where the
        // kernel does not tell, it asks by path, and nothing is read ahead.
        const std::size_t childPathSize =
            directory.path == "/" ? 1 + name.size() : directory.path.size() + 1 + name.size();
        if (S_ISDIR(answer.mode) && answer.mountRoot == EntryAnswer::MountRoot::No && childPathSize < PATH_MAX) {
            auto child = std::make_shared<PrefetchedDirectory>();
            child->path = buildPath(directory.path, name);
            child->order = directory.order;
            child->order.push_back(static_cast<std::uint32_t>(i));
            directory.children.emplace_back(static_cast<std::uint32_t>(i), std::move(child));
        }
    }
    if (bytesHeldBy(directory) > myBudget.bytesPerDirectory) {
        directory.declined = true;  // long paths below it: too much to keep ahead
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
    directory.state = PrefetchedDirectory::State::Done;
    if (&directory == myAwaited) {
        myDone.notify_one();  // only the walk waits, and only for this one
    }
    wakeWorkersLocked(directory.children.size());
}

void DirectoryPrefetcher::wakeWorkersLocked(std::size_t jobs) {
    // One worker per new directory, and only those that are idle: waking all
    // of them for every directory costs more than the reading they would do.
    for (std::size_t i = 0; i < jobs && i < myIdleWorkers; ++i) {
        myWork.notify_one();
    }
}

void DirectoryPrefetcher::release(PrefetchedDirectory& directory) {
    std::lock_guard lock(myLock);
    const bool wasFull = !roomAgainLocked();
    releaseLocked(directory);
    if (wasFull && roomAgainLocked()) {
        wakeWorkersLocked(myPending.size());  // there is room again
    }
}

void DirectoryPrefetcher::releaseLocked(PrefetchedDirectory& directory) {
    // Without recursion: what was read ahead below it can be thousands of levels deep.
    std::vector<std::shared_ptr<PrefetchedDirectory>> below;
    auto drop = [&](PrefetchedDirectory& one) {
        one.abandoned = true;
        if (one.state != PrefetchedDirectory::State::Done) {
            return;  // a worker forgets it when it is finished; a pending one is skipped
        }
        for (auto& [index, child] : one.children) {
            below.push_back(std::move(child));
        }
        myHeldEntries -= one.chargedEntries;
        myHeldBytes -= one.chargedBytes;
        one.chargedEntries = one.chargedBytes = 0;
        forget(one);
    };
    drop(directory);
    while (!below.empty()) {
        std::shared_ptr<PrefetchedDirectory> next = std::move(below.back());
        below.pop_back();
        drop(*next);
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
