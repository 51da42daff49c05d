#include "qv/fs/PrefetchingFileSystem.h"

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>

#include "DirectoryAttributeQuery.h"
#include "DirectoryPrefetcher.h"
#include "GetdentsReader.h"
#include "qv/core/FileIO.h"
#include "qv/fs/ChildPath.h"

namespace qv::fs {
namespace {

// The names of a read-ahead directory, in listing order, then the error
// that stopped the listing, if one did, as the sequential reader gives them.
// A directory that lists on past its first slice is listed on from where
// the worker stopped, and every further slice is handed to the workers as
// soon as its names are known.
class PrefetchedReader : public DirectoryReader {
public:
    PrefetchedReader(std::shared_ptr<PrefetchedDirectory> directory, DirectoryPrefetcher& prefetcher)
        : myDirectory(std::move(directory)), myPrefetcher(prefetcher) {}

    ~PrefetchedReader() override { handOver(); }

    core::Result<std::optional<std::string_view>> readEntry() override {
        if (myNext < myDirectory->nameStarts.size()) {
            return myDirectory->name(myNext++);
        }
        if (myDirectory->listError != 0 && !myErrorGiven) {
            myErrorGiven = true;
            return core::failure(core::posixError(myDirectory->listError, "Failed to read a directory"));
        }
        if (!myDirectory->more || myRestEnded) {
            return std::nullopt;
        }
        return readOn();
    }

private:
    core::Result<std::optional<std::string_view>> readOn() {
        if (!myRest) {
            auto opened = openRest();
            if (!opened) {
                myRestEnded = true;
                return core::failure(std::move(opened.error()));
            }
            myRest = std::move(*opened);
            myIndex = static_cast<std::uint32_t>(myDirectory->nameStarts.size());
        }
        const std::int64_t before = myRest->position();
        auto name = myRest->readEntry();
        if (!name || !*name) {
            myRestEnded = true;
            handOver();
            return name;
        }
        if (!mySlice) {
            mySlice = std::make_shared<PrefetchedDirectory>();
            mySlice->path = myDirectory->path;
            mySlice->order = myDirectory->orderOf(myIndex);
            mySlice->firstIndex = myIndex;
            mySlice->startPosition = before;
            mySlice->listed = myDirectory->listed;
        }
        ++myIndex;
        if (**name != "." && **name != "..") {
            ++mySlice->questions;
        }
        if (++mySliceNames == myPrefetcher.sliceSize()) {
            handOver();
        }
        return name;
    }

    // The same directory again, at the place where the worker stopped.
    core::Result<std::unique_ptr<GetdentsReader>> openRest() const {
        const int descriptor = openDirectoryForListing(myDirectory->path);
        if (descriptor < 0) {
            return core::failure(core::posixError(errno, "Failed to read a directory"));
        }
        auto reader = std::make_unique<GetdentsReader>(core::UniqueFd(descriptor));
        const std::optional<FileIdentity> identity = identityOf(descriptor);
        if (!identity) {
            return core::failure(core::posixError(errno, "Failed to read a directory"));
        }
        if (*identity != myDirectory->listed) {
            // Replaced since its first names were read: its listing ends here.
            return core::failure(core::posixError(ESTALE, "Failed to read a directory"));
        }
        if (auto placed = reader->seek(myDirectory->morePosition); !placed) {
            return core::failure(std::move(placed.error()));
        }
        return reader;
    }

    void handOver() {
        if (mySlice) {
            myPrefetcher.addSlice(*myDirectory, std::move(mySlice));
            mySlice.reset();
            mySliceNames = 0;
        }
    }

    std::shared_ptr<PrefetchedDirectory> myDirectory;
    DirectoryPrefetcher& myPrefetcher;
    std::size_t myNext = 0;
    bool myErrorGiven = false;
    std::unique_ptr<GetdentsReader> myRest;  // the listing after the first slice
    bool myRestEnded = false;
    std::uint32_t myIndex = 0;  // listing index of the next name
    std::shared_ptr<PrefetchedDirectory> mySlice;
    std::size_t mySliceNames = 0;
};

}  // namespace

std::int64_t steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

PrefetchingFileSystem::PrefetchingFileSystem(unsigned workers) : PrefetchingFileSystem(workers, PrefetchBudget{}) {}

PrefetchingFileSystem::PrefetchingFileSystem(unsigned workers, const PrefetchBudget& budget, PrefetchClock clock,
                                             std::unique_ptr<FileSystem> sequential)
    : mySequential(sequential ? std::move(sequential) : std::make_unique<LinuxFileSystem>()),
      myPrefetcher(std::make_unique<DirectoryPrefetcher>(std::max(workers, 1u), std::max(workers, 1u), budget,
                                                         std::move(clock))) {}

PrefetchingFileSystem::~PrefetchingFileSystem() {
    while (!myFrames.empty()) {
        popFrame();
    }
    myLastAnsweredIn.reset();
}

void PrefetchingFileSystem::setInterruption(std::function<bool()> interrupted) {
    myInterrupted = std::move(interrupted);
}

core::Result<VolumeStatus> PrefetchingFileSystem::statfs(const std::string& path) { return mySequential->statfs(path); }

bool PrefetchingFileSystem::isFilePackageAtPath(const std::string& path) {
    return mySequential->isFilePackageAtPath(path);
}

void PrefetchingFileSystem::endWalk() {
    // Only the workers stop here. Giving back what was read ahead (thousands
    // of directories, some milliseconds) waits for the destructor, after the
    // cancel marker; a question asked before then still finds its frames.
    myPrefetcher->stop();
}

void PrefetchingFileSystem::popFrame() {
    Frame& frame = myFrames.back();
    if (frame.slice && frame.slice != frame.directory) {
        leave(std::move(frame.slice));
    }
    if (frame.directory) {
        leave(std::move(frame.directory));
    }
    myFrames.pop_back();
}

void PrefetchingFileSystem::leave(std::shared_ptr<PrefetchedDirectory> directory) {
    myPrefetcher->release({&directory, 1});
}

bool PrefetchingFileSystem::reachSliceWithQuestions(Frame& frame) {
    while (frame.questionsLeft == 0 && frame.nextSlice < frame.directory->slices.size()) {
        std::shared_ptr<PrefetchedDirectory> slice = frame.directory->slices[frame.nextSlice++];
        if (!myPrefetcher->await(slice, myInterrupted)) {
            return false;
        }
        if (frame.slice != frame.directory) {
            leave(std::move(frame.slice));  // the walk is past it: its memory goes back to the budget
        }
        frame.slice = std::move(slice);
        frame.cursor = 0;
        frame.child = 0;
        frame.questionsLeft = frame.slice->questions;
    }
    return true;
}

bool PrefetchingFileSystem::returnTo(std::string_view parent) {
    while (!myFrames.empty() && myFrames.back().path != parent) {
        popFrame();
    }
    return !myFrames.empty();
}

PrefetchingFileSystem::Place PrefetchingFileSystem::locate(const std::string& path) {
    Place place;
    const std::string_view parent = builtParent(path);
    if (parent.empty() || !returnTo(parent)) {
        return place;
    }
    Frame& frame = myFrames.back();
    place.frame = &frame;
    if (!frame.directory) {
        return place;
    }
    if (!reachSliceWithQuestions(frame)) {
        place.interrupted = true;
        return place;
    }
    PrefetchedDirectory& directory = *frame.slice;
    if (directory.declined || directory.openError != 0) {
        return place;  // a slice nobody could read ahead
    }
    // The walk asks for the entries in listing order; "." and ".." it skips.
    while (frame.cursor < directory.nameStarts.size() &&
           (directory.name(frame.cursor) == "." || directory.name(frame.cursor) == "..")) {
        ++frame.cursor;
    }
    const std::string_view name = std::string_view(path).substr(path.rfind('/') + 1);
    if (frame.cursor < directory.nameStarts.size() && directory.name(frame.cursor) == name) {
        place.slice = &directory;
        place.index = frame.cursor;
    }
    return place;  // otherwise not the question foreseen
}

core::Result<void> PrefetchingFileSystem::lstat(const std::string& path, FileStatus& info) {
    myLastAnswered.clear();
    myLastAnsweredIn.reset();
    myLastLookedUpAgain = false;
    const Place place = locate(path);
    if (place.frame) {
        ++place.frame->asked;
    }
    if (place.interrupted) {
        return core::failure(core::posixError(ECANCELED, "Stopped waiting to look up " + path));
    }
    if (place.frame && place.frame->questionsLeft > 0) {
        --place.frame->questionsLeft;
    }
    if (!place.slice) {
        return mySequential->lstat(path, info);
    }
    const std::size_t index = place.frame->cursor++;
    if (path.size() >= PATH_MAX) {
        // Found relative to its directory, but the whole path is refused, as the sequential walk's look-up is.
        return core::failure(core::posixError(ENAMETOOLONG, "Failed to look up " + path));
    }
    const EntryAnswer& answer = place.slice->answers[index];
    if (myPrefetcher->isStale(*place.slice)) {
        // Looked up again: the walk counts the entry as it is now. A directory
        // that is still the one read ahead keeps what was read below it (each
        // listing there has an age of its own); its attributes are asked anew.
        auto again = mySequential->lstat(path, info);
        if (again && S_ISDIR(info.mode) && S_ISDIR(answer.mode) && info.inode == answer.inode) {
            myLastAnswered = path;
            myLastAnsweredIn = place.frame->slice;
            myLastAnsweredIndex = index;
            myLastLookedUpAgain = true;
        }
        return again;
    }
    if (answer.error != 0) {
        return core::failure(core::posixError(answer.error, "Failed to look up " + path));
    }
    info.mode = answer.mode;
    info.linkCount = answer.linkCount;
    info.inode = answer.inode;
    info.blocks = answer.blocks;
    if (S_ISDIR(answer.mode)) {
        myLastAnswered = path;
        myLastAnsweredIn = place.frame->slice;
        myLastAnsweredIndex = index;
    }
    return {};
}

PlainFiles PrefetchingFileSystem::takePlainFiles(const std::string& path, std::size_t maxEntries,
                                                 std::uint64_t maxBlocks) {
    const Place place = locate(path);
    if (!place.slice || maxEntries == 0) {
        return {};
    }
    const PrefetchedDirectory& directory = *place.slice;
    const EntryAnswer& first = directory.answers[place.index];
    if (first.plainAhead == 0 || myPrefetcher->isStale(directory)) {
        return {};  // not a plain file, or too old an answer: the walk looks it up itself
    }
    PlainFiles run;
    if (first.plainAhead <= maxEntries && first.plainBlocksAhead <= maxBlocks) {
        run.count = first.plainAhead;  // the whole run, added up by the worker
        run.blocks = first.plainBlocksAhead;
    } else {
        // Up to the file that raises the percentage (rare): the walk counts that one on its own.
        while (run.count < maxEntries && run.count < first.plainAhead) {
            const std::uint64_t blocks = directory.answers[place.index + run.count].blocks;
            if (blocks > maxBlocks - run.blocks) {
                break;
            }
            run.blocks += blocks;
            ++run.count;
        }
    }
    Frame& frame = *place.frame;
    frame.cursor += run.count;
    frame.asked += static_cast<std::uint32_t>(run.count);
    frame.questionsLeft -= std::min(frame.questionsLeft, run.count);
    return run;
}

core::Result<DirectoryAttributes> PrefetchingFileSystem::getattrlist(const std::string& path) {
    if (myLastAnsweredIn && path == myLastAnswered && !myLastLookedUpAgain) {
        const EntryAnswer& answer = myLastAnsweredIn->answers[myLastAnsweredIndex];
        struct statx status {};
        status.stx_ino = answer.inode;
        if (answer.mountRoot != EntryAnswer::MountRoot::Unknown) {
            status.stx_attributes_mask = STATX_ATTR_MOUNT_ROOT;
            status.stx_attributes = answer.mountRoot == EntryAnswer::MountRoot::Yes ? STATX_ATTR_MOUNT_ROOT : 0;
        }
        return directoryAttributesFrom(status, path);
    }
    return mySequential->getattrlist(path);
}

core::Result<std::unique_ptr<DirectoryReader>> PrefetchingFileSystem::opendir(const std::string& path) {
    std::shared_ptr<PrefetchedDirectory> directory;
    std::vector<std::uint32_t> order;
    const std::string_view parent = builtParent(path);
    if (!parent.empty() && returnTo(parent)) {
        Frame& frame = myFrames.back();
        order = frame.order;
        order.push_back(frame.asked);
        if (!frame.directory || frame.slice->declined || frame.slice->openError != 0) {
            // Below a directory (or slice) read the sequential way: read ahead again from here.
            directory = myPrefetcher->add(path, order);
        } else if (myLastAnsweredIn == frame.slice && path == myLastAnswered) {
            // The entry just looked at, read ahead unless it is a mount point
            // or too deep. The walk enters the subdirectories in index order.
            const auto& children = frame.slice->children;
            while (frame.child < children.size() && children[frame.child].first < myLastAnsweredIndex) {
                ++frame.child;
            }
            if (frame.child < children.size() && children[frame.child].first == myLastAnsweredIndex) {
                directory = children[frame.child].second;
            }
        }
    } else {
        order = {myWalks++};  // a walk of its own
        directory = myPrefetcher->add(path, order);
    }
    if (directory && !myPrefetcher->await(directory, myInterrupted)) {
        // Cancelled while waiting: the walk reads nothing more of it either way.
        return core::failure(core::posixError(ECANCELED, "Stopped waiting for the directory " + path));
    }
    if (directory && !directory->declined && myPrefetcher->isStale(*directory) && !stillAsListed(path, *directory)) {
        // Changed since it was listed (or not known not to have): listed
        // again now, by the walk, and what lies below read ahead anew, while
        // what was read below the old listing gives its room back.
        std::shared_ptr<PrefetchedDirectory> old = std::move(directory);
        directory = myPrefetcher->add(path, old->order);
        leave(std::move(old));
        if (!myPrefetcher->await(directory, myInterrupted)) {
            return core::failure(core::posixError(ECANCELED, "Stopped waiting for the directory " + path));
        }
    }
    if (!directory || directory->declined) {
        auto reader = mySequential->opendir(path);
        if (reader) {
            Frame& frame = myFrames.emplace_back();
            frame.path = path;
            frame.order = std::move(order);
        }
        return reader;
    }
    if (directory->openError != 0) {
        return core::failure(core::posixError(directory->openError, "Failed to open the directory " + path));
    }
    Frame frame{.path = path, .directory = directory, .order = directory->order, .slice = directory};
    frame.questionsLeft = directory->questions;
    myFrames.push_back(std::move(frame));
    return std::make_unique<PrefetchedReader>(std::move(directory), *myPrefetcher);
}

bool PrefetchingFileSystem::stillAsListed(const std::string& path, const PrefetchedDirectory& directory) const {
    // The listing stands; its entries, as old as it is, are looked up again as the walk takes them.
    const std::optional<DirectoryMarks> now = directory.marks ? marksAt(path) : std::nullopt;
    return now && *now == *directory.marks;
}

std::size_t PrefetchingFileSystem::peakEntries() const { return myPrefetcher->peakEntries(); }
std::size_t PrefetchingFileSystem::peakBytes() const { return myPrefetcher->peakBytes(); }

unsigned availableCores() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        const int count = CPU_COUNT(&allowed);
        if (count > 0) {
            return static_cast<unsigned>(count);
        }
    }
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<unsigned>(online) : 1;
}

}  // namespace qv::fs
