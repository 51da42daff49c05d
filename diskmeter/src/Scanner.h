#pragma once

// The walk: depth first from a root, adding up the 512-byte blocks of the
// regular files below every directory and writing a line for each finished
// directory (after everything below it) and for each rise of the whole
// percentage of the volume's used space that has been counted.
//
// A directory's names are read into a list and the directory is closed before
// any child is visited, so the walk holds at most one directory open however
// deep the tree (a file system that reads ahead holds one more per worker). Hard-linked files are counted once, at
// their first visit. Mount points below the root are left out. A package is reported as one line with its whole size;
// what lies inside it is counted but not reported.
//
// Regular files with one link need no decision in walk order: where the file
// system has looked a run of them up already, the walk takes the run whole
// (stopping short of the file that raises the percentage, which it counts on
// its own so that the progress line comes where it always does).

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_set>

#include "ControlChannel.h"
#include "ReportStream.h"
#include "qv/fs/FileSystem.h"

namespace qv::diskmeter {

class Scanner {
public:
    Scanner(fs::FileSystem& fileSystem, ControlChannel& control, ReportStream& output,
            std::FILE* standardError = stderr)
        : myFileSystem(fileSystem), myControl(control), myOutput(output), myStandardError(standardError) {}

    // Prints the seven lines of the volume's figures to out and makes its
    // used space the divisor of the percentage; a volume that cannot be
    // queried prints nothing and changes nothing.
    void collectSizes(const std::string& volumePath, std::FILE* out = stdout);

    std::uint64_t process(const std::string& path, bool report);
    std::int64_t processDirectory(const std::string& path, bool report);
    bool shouldProcessDirectory(const std::string& path);
    bool directoryIsPackage(const std::string& path);

private:
    std::uint64_t countRegularFile();
    // Counts the run of plain files that begins at first (at most most of
    // them) into sum when the file system has one; how many it took.
    std::size_t countPlainFiles(const std::string& first, std::size_t most, std::int64_t& sum);
    std::uint64_t blocksBeforeNextPercent() const;

    fs::FileSystem& myFileSystem;
    ControlChannel& myControl;
    ReportStream& myOutput;
    std::FILE* myStandardError;

    std::uint64_t myTotal = 0;
    std::uint64_t myCurrent = 0;
    std::uint64_t myProgress = 0;
    std::uint64_t myPreviousProgress = 0;
    // Inode numbers of multiply linked files and identifiers of multiply
    // linked directories, in one set keyed by the number alone.
    std::unordered_set<std::uint64_t> myHardLinks;
    fs::FileStatus myInfo;  // one record for the whole walk
};

}  // namespace qv::diskmeter
