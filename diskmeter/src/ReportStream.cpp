/*
 * Builds each report line in one reused buffer and hands it whole to the output file. The write
 * methods start the buffer afresh, append their fields and finish in flushLine, which empties it
 * whether or not the file is open.
 */
#include "ReportStream.h"

#include <fcntl.h>

#include <charconv>

#include "qv/core/FileIO.h"

namespace qv::diskmeter {

bool ReportStream::open(const std::string& path) {
    close();
    myFile = core::openFile(path, O_WRONLY | O_CREAT | O_TRUNC, 0666).value_or(core::UniqueFd());
    return isOpen();
}

void ReportStream::appendNumber(auto number) {
    // The longest 64-bit value, sign included, takes 20 characters, so the conversion always fits.
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, number);
    myLine.append(digits, result.ptr);
}

void ReportStream::flushLine() {
    if (myFile) {
        // A full disk loses the line; the walk goes on.
        (void)core::writeAll(myFile.get(), myLine);
    }
    myLine.clear();
}

void ReportStream::writeStart() {
    myLine = "^start$\n";
    flushLine();
}

void ReportStream::writeProgress(std::uint64_t percentage) {
    myLine = "^-";
    appendNumber(percentage);
    myLine += "$\n";
    flushLine();
}

void ReportStream::writeDirectory(std::int64_t size, std::string_view path) {
    myLine = "^";
    appendNumber(size);
    myLine += '\t';
    myLine += path;
    myLine += "$\n";
    flushLine();
}

void ReportStream::writeCancel() {
    myLine = "^cancel$\n";
    flushLine();
}

void ReportStream::close() { myFile.reset(); }

}  // namespace qv::diskmeter
