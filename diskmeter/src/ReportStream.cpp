#include "ReportStream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

namespace diskmeter {

bool ReportStream::open(const std::string& path) {
    close();
    myFD = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return isOpen();
}

void ReportStream::appendNumber(auto number) {
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, number);
    myLine.append(digits, result.ptr);
}

void ReportStream::flushLine() {
    std::string_view rest = myLine;
    while (myFD >= 0 && !rest.empty()) {
        ssize_t written = ::write(myFD, rest.data(), rest.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;  // a full disk loses the line; the walk goes on
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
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

void ReportStream::close() {
    if (myFD >= 0) {
        ::close(myFD);
        myFD = -1;
    }
}

}  // namespace diskmeter
