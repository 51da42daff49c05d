#pragma once

// What a diskmeter run writes into its output file, as the tests of the program expect it.

#include <sys/statvfs.h>

#include <string>

namespace qv::testsupport {

// A directory line of the output file, as the tests expect it.
inline std::string line(long long size, const std::string& path) {
    return "^" + std::to_string(size) + "\t" + path + "$\n";
}

// The real program's divisor is the used space of "/": with a few kilobytes
// counted against a volume of at least a gibibyte, no progress line is due.
inline bool rootVolumeKeepsSmallScansProgressFree() {
    struct statvfs root {};
    return ::statvfs("/", &root) == 0 && (root.f_blocks - root.f_bfree) * root.f_frsize >= (1ull << 30);
}

}  // namespace qv::testsupport
