#include "qv/fs/PrefetchingFileSystem.h"

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "DirectoryAttributeQuery.h"
#include "DirectoryPrefetcher.h"
#include "qv/core/FileIO.h"
#include "qv/fs/ChildPath.h"

namespace qv::fs {
namespace {

// The names of a read-ahead directory, in listing order, then the error
// that stopped the listing, if one did, as the sequential reader gives them.
class PrefetchedReader : public DirectoryReader {
public:
    explicit PrefetchedReader(std::shared_ptr<PrefetchedDirectory> directory) : myDirectory(std::move(directory)) {}

    core::Result<std::optional<std::string_view>> readEntry() override {
        if (myNext < myDirectory->nameStarts.size()) {
            return myDirectory->name(myNext++);
        }
        if (myDirectory->listError != 0 && !myErrorGiven) {
            myErrorGiven = true;
            return core::failure(core::posixError(myDirectory->listError, "Failed to read a directory"));
        }
        return std::nullopt;
    }

private:
    std::shared_ptr<PrefetchedDirectory> myDirectory;
    std::size_t myNext = 0;
    bool myErrorGiven = false;
};

}  // namespace

PrefetchingFileSystem::PrefetchingFileSystem(unsigned workers) : PrefetchingFileSystem(workers, PrefetchBudget{}) {}

PrefetchingFileSystem::PrefetchingFileSystem(unsigned workers, const PrefetchBudget& budget)
    : myPrefetcher(std::make_unique<DirectoryPrefetcher>(workers < 1 ? 1 : workers, budget)) {}

PrefetchingFileSystem::~PrefetchingFileSystem() {
    while (!myFrames.empty()) {
        popFrame();
    }
    myLastAnsweredIn.reset();
}

void PrefetchingFileSystem::setInterruption(std::function<bool()> interrupted) {
    myInterrupted = std::move(interrupted);
}

core::Result<VolumeStatus> PrefetchingFileSystem::statfs(const std::string& path) { return mySequential.statfs(path); }

bool PrefetchingFileSystem::isFilePackageAtPath(const std::string& path) {
    return mySequential.isFilePackageAtPath(path);
}

void PrefetchingFileSystem::endWalk() {
    // Only the workers stop here. Giving back what was read ahead (thousands
    // of directories, some milliseconds) waits for the destructor, after the
    // cancel marker; a question asked before then still finds its frames.
    myPrefetcher->stop();
}

void PrefetchingFileSystem::popFrame() {
    if (myFrames.back().directory) {
        myPrefetcher->release(*myFrames.back().directory);
    }
    myFrames.pop_back();
}

bool PrefetchingFileSystem::returnTo(std::string_view parent) {
    while (!myFrames.empty() && myFrames.back().path != parent) {
        popFrame();
    }
    return !myFrames.empty();
}

core::Result<void> PrefetchingFileSystem::lstat(const std::string& path, FileStatus& info) {
    myLastAnswered.clear();
    myLastAnsweredIn.reset();
    const std::string_view parent = builtParent(path);
    if (parent.empty() || !returnTo(parent)) {
        return mySequential.lstat(path, info);
    }
    Frame& frame = myFrames.back();
    ++frame.asked;
    const std::string_view name = std::string_view(path).substr(path.rfind('/') + 1);
    if (!frame.directory) {
        return mySequential.lstat(path, info);
    }
    PrefetchedDirectory& directory = *frame.directory;
    // The walk asks for the entries in listing order; "." and ".." it skips.
    while (frame.cursor < directory.nameStarts.size() &&
           (directory.name(frame.cursor) == "." || directory.name(frame.cursor) == "..")) {
        ++frame.cursor;
    }
    if (frame.cursor >= directory.nameStarts.size() || directory.name(frame.cursor) != name) {
        return mySequential.lstat(path, info);  // not the question foreseen
    }
    const std::size_t index = frame.cursor++;
    if (path.size() >= PATH_MAX) {
        // Found relative to its directory, but the whole path is refused, as the sequential walk's look-up is.
        return core::failure(core::posixError(ENAMETOOLONG, "Failed to look up " + path));
    }
    const EntryAnswer& answer = directory.answers[index];
    if (answer.error != 0) {
        return core::failure(core::posixError(answer.error, "Failed to look up " + path));
    }
    info.mode = answer.mode;
    info.linkCount = answer.linkCount;
    info.inode = answer.inode;
    info.blocks = answer.blocks;
    if (S_ISDIR(answer.mode)) {
        myLastAnswered = path;
        myLastAnsweredIn = frame.directory;
        myLastAnsweredIndex = index;
    }
    return {};
}

core::Result<DirectoryAttributes> PrefetchingFileSystem::getattrlist(const std::string& path) {
    if (myLastAnsweredIn && path == myLastAnswered) {
        const EntryAnswer& answer = myLastAnsweredIn->answers[myLastAnsweredIndex];
        struct statx status {};
        status.stx_ino = answer.inode;
        if (answer.mountRoot != EntryAnswer::MountRoot::Unknown) {
            status.stx_attributes_mask = STATX_ATTR_MOUNT_ROOT;
            status.stx_attributes = answer.mountRoot == EntryAnswer::MountRoot::Yes ? STATX_ATTR_MOUNT_ROOT : 0;
        }
        return directoryAttributesFrom(status, path);
    }
    return mySequential.getattrlist(path);
}

core::Result<std::unique_ptr<DirectoryReader>> PrefetchingFileSystem::opendir(const std::string& path) {
    std::shared_ptr<PrefetchedDirectory> directory;
    std::vector<std::uint32_t> order;
    const std::string_view parent = builtParent(path);
    if (!parent.empty() && returnTo(parent)) {
        Frame& frame = myFrames.back();
        order = frame.order;
        order.push_back(frame.asked);
        if (!frame.directory) {
            // Below a directory read the sequential way: read ahead again from here.
            directory = myPrefetcher->add(path, order);
        } else if (myLastAnsweredIn == frame.directory && path == myLastAnswered) {
            // The entry just looked at, read ahead unless it is a mount point
            // or too deep. The walk enters the subdirectories in index order.
            const auto& children = frame.directory->children;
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
    if (!directory || directory->declined) {
        auto reader = mySequential.opendir(path);
        if (reader) {
            myFrames.push_back(Frame{path, nullptr, std::move(order)});
        }
        return reader;
    }
    if (directory->openError != 0) {
        return core::failure(core::posixError(directory->openError, "Failed to open the directory " + path));
    }
    myFrames.push_back(Frame{path, directory, directory->order});
    return std::make_unique<PrefetchedReader>(std::move(directory));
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
