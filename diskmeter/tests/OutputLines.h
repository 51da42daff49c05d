#pragma once

#include <string>

namespace qv::testsupport {

// A directory line of the output file, as the tests expect it.
inline std::string line(long long size, const std::string& path) {
    return "^" + std::to_string(size) + "\t" + path + "$\n";
}

}  // namespace qv::testsupport
