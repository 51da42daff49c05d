#include "Scanner.h"

#include "PathList.h"

namespace qv::diskmeter {

std::uint64_t Scanner::process(const std::string& path, bool report) {
    if (myControl.isCancelled() || !myFileSystem.lstat(path, myInfo)) {
        return 0;
    }
    switch (myInfo.mode & fs::fileTypeMask) {
        case fs::directoryType: {
            std::int64_t sum = processDirectory(path, report);
            return static_cast<std::uint64_t>(sum);
        }
        case fs::regularFileType:
            return countRegularFile();
        default:
            return 0;  // symbolic links are never followed; devices, pipes and sockets hold nothing
    }
}

std::uint64_t Scanner::countRegularFile() {
    if (myInfo.linkCount > 1 && !myHardLinks.insert(myInfo.inode).second) {
        return 0;
    }
    myCurrent += myInfo.blocks;
    // Without a volume figure there is no divisor, and no progress to tell.
    if (myTotal > 0) {
        myProgress = (myCurrent * 100) / myTotal;
        if (myProgress > myPreviousProgress) {
            myOutput.writeProgress(myProgress);
        }
        myPreviousProgress = myProgress;
    }
    return myInfo.blocks;
}

std::uint64_t Scanner::blocksBeforeNextPercent() const {
    if (myTotal == 0) {
        return UINT64_MAX;  // no percentage to raise
    }
    // The most blocks that leave (current + blocks) * 100 / total where it is.
    const unsigned __int128 percent = static_cast<unsigned __int128>(myCurrent) * 100 / myTotal;
    const unsigned __int128 next = ((percent + 1) * myTotal + 99) / 100;  // the first current of the next percent
    const unsigned __int128 room = next - 1 - myCurrent;
    return room > UINT64_MAX ? UINT64_MAX : static_cast<std::uint64_t>(room);
}

std::size_t Scanner::countPlainFiles(const std::string& first, std::size_t most, std::int64_t& sum) {
    const fs::PlainFiles run = myFileSystem.takePlainFiles(first, most, blocksBeforeNextPercent());
    if (run.count == 0 || myControl.isCancelled()) {
        return run.count;  // cancelled: they count nothing, as every entry after the cancel
    }
    // Regular files with one link touch no hard-link record, and the run
    // stops short of a new percentage: only the sums move.
    myCurrent += run.blocks;
    if (myTotal > 0) {
        myProgress = (myCurrent * 100) / myTotal;
        myPreviousProgress = myProgress;
    }
    sum += static_cast<std::int64_t>(run.blocks);
    return run.count;
}

std::int64_t Scanner::processDirectory(const std::string& path, bool report) {
    if (!shouldProcessDirectory(path)) {
        return 0;
    }
    const bool isPackage = report && directoryIsPackage(path);
    std::int64_t sum = 0;
    PathList children;
    // A directory that cannot be opened, or whose listing fails part way,
    // counts what was listed before, silently.
    if (auto directory = myFileSystem.opendir(path)) {
        while (!myControl.isCancelled()) {
            auto name = (*directory)->readEntry();
            if (!name || !*name) {
                break;
            }
            if (**name != "." && **name != "..") {
                children.append(path, **name);
            }
        }
    }  // closed here, before any child is visited
    std::string child;
    for (std::size_t i = 0; i < children.size();) {
        child.assign(children[i]);
        if (const std::size_t taken = countPlainFiles(child, children.size() - i, sum)) {
            i += taken;
            continue;
        }
        sum += static_cast<std::int64_t>(process(child, report && !isPackage));
        ++i;
    }
    if (sum > 0 && report) {
        myOutput.writeDirectory(sum, path);
    }
    return sum;
}

bool Scanner::shouldProcessDirectory(const std::string& path) {
    if (path == "/") {
        return true;
    }
    auto attributes = myFileSystem.getattrlist(path);
    if (!attributes) {
        return false;
    }
    if (attributes->length != fs::DirectoryAttributes::completeLength) {
        return true;
    }
    bool result = true;
    if (attributes->mountStatus & fs::DirectoryAttributes::mountPointBit) {
        result = false;
        std::string line = path + " mount status " + std::to_string(attributes->mountStatus) + "\n";
        std::fwrite(line.data(), 1, line.size(), myStandardError);
        std::fflush(myStandardError);
    }
    // Recorded even for a refused mount point, so a later path to the same
    // directory is refused too.
    if (attributes->linkCount > 1 && !myHardLinks.insert(attributes->fileID).second) {
        result = false;
    }
    return result;
}

bool Scanner::directoryIsPackage(const std::string& path) {
    if (path.find("/Library/Mail") != std::string::npos) {
        return true;  // the mail store is reported as one block
    }
    return myFileSystem.isFilePackageAtPath(path);
}

}  // namespace qv::diskmeter
