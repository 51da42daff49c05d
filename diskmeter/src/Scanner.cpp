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
    for (std::size_t i = 0; i < children.size(); ++i) {
        child.assign(children[i]);
        sum += static_cast<std::int64_t>(process(child, report && !isPackage));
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
