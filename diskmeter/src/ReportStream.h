#pragma once

// The output file and its line protocol. Every line is written with one
// write call the moment it is complete, so a reader following the file sees
// whole lines as they appear. When the file could not be opened, lines are
// dropped and the walk goes on.

#include <cstdint>
#include <string>
#include <string_view>

#include "qv/core/UniqueFd.h"

namespace qv::diskmeter {

class ReportStream {
public:
    ReportStream() = default;
    ReportStream(const ReportStream&) = delete;
    ReportStream& operator=(const ReportStream&) = delete;

    // Creates the file, or truncates it when it exists; false when it cannot be opened.
    bool open(const std::string& path);
    bool isOpen() const { return myFile.isValid(); }

    void writeStart();                                              // "^start$"
    void writeProgress(std::uint64_t percentage);                   // "^-" P "$"
    void writeDirectory(std::int64_t size, std::string_view path);  // "^" S "\t" PATH "$"
    void writeCancel();                                             // "^cancel$"
    void close();

private:
    void appendNumber(auto number);
    void flushLine();

    core::UniqueFd myFile;
    std::string myLine;  // reused for every line
};

}  // namespace qv::diskmeter
