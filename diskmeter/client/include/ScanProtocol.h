#pragma once

// Reads diskmeter's output file as it grows: bytes in, whole lines out.
//
// Lines are "^start$", "^-" P "$", "^" S "\t" PATH "$" and "^cancel$", each
// ended by a newline. Paths are raw bytes; a path that itself holds "$\n"
// cannot be told from a line end, and such a broken line is skipped.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qv::scanreader {

struct ScanLine {
    enum class Kind { Start, Progress, Directory, Cancel };
    Kind kind = Kind::Start;
    std::uint64_t number = 0;  // the percentage, or the directory's size in 512-byte blocks
    std::string path;          // directory lines only
};

class ScanProtocolReader {
public:
    explicit ScanProtocolReader(std::function<void(const ScanLine&)> onLine) : myOnLine(std::move(onLine)) {}

    // Hands over every line completed by bytes; keeps an unfinished one for later.
    void feed(std::string_view bytes);
    // Lines that could not be read as any of the four kinds.
    std::uint64_t skippedLines() const { return mySkipped; }

private:
    void parse(std::string_view line);

    std::function<void(const ScanLine&)> myOnLine;
    std::string myPending;
    std::uint64_t mySkipped = 0;
};

}  // namespace qv::scanreader
