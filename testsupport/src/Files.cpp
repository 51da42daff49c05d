/*
 * Whole-file reads and writes go through the core file functions, whose error results become
 * exceptions here, so a test stops at the call that failed. Facts about files come straight from
 * system calls, and failure shows differently there: blocksOf throws, namesInReadOrder gives an
 * empty list and makeDirectories gives false.
 */
#include "testsupport/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <random>
#include <stdexcept>

#include "qv/core/FileIO.h"

namespace qv::testsupport {

void writeFile(const std::string& path, std::string_view bytes) {
    // The explicit span selects the other overload; passing the text on as it is would call this
    // one again.
    writeFile(path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

void writeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    if (auto written = core::writeFile(path, bytes); !written) throw std::runtime_error(written.error().text());
}

std::string readFile(const std::string& path) {
    auto text = core::readTextFile(path);
    if (!text) throw std::runtime_error(text.error().text());
    return std::move(*text);
}

std::vector<std::uint8_t> readBytes(const std::string& path) {
    auto bytes = core::readFile(path);
    if (!bytes) throw std::runtime_error(bytes.error().text());
    return std::move(*bytes);
}

std::vector<std::uint8_t> bytesOf(std::string_view text) { return std::vector<std::uint8_t>(text.begin(), text.end()); }

std::vector<std::uint8_t> randomBytes(std::size_t size, std::uint32_t seed) {
    std::mt19937 generator(seed);
    std::vector<std::uint8_t> bytes(size);
    // Keeps the low eight bits of each draw. The standard fixes the sequence of mt19937, so a seed
    // gives the same bytes everywhere.
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(generator());
    return bytes;
}

long long blocksOf(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) throw std::runtime_error("cannot lstat " + path);
    return static_cast<long long>(status.st_blocks);
}

std::vector<std::string> namesInReadOrder(const std::string& directory) {
    std::vector<std::string> names;
    if (std::unique_ptr<DIR, int (*)(DIR*)> listing{::opendir(directory.c_str()), &::closedir}; listing) {
        while (dirent* entry = ::readdir(listing.get())) {
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") names.emplace_back(name);
        }
    }
    return names;
}

bool makeDirectories(const std::string& path) {
    // The search starts at 1 to skip the leading slash: /a/b makes /a here and /a/b after the
    // loop. Results of mkdir are ignored because existing directories make it fail too; the stat
    // at the end decides.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        ::mkdir(path.substr(0, slash).c_str(), 0755);
    }
    ::mkdir(path.c_str(), 0755);
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace qv::testsupport
