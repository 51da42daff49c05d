/*
 * Builds a log line from the local time, the program name with process and thread ids, and the
 * message, then writes it to a descriptor that starts as standard error. logv formats its
 * arguments and passes the text to logMessage. The descriptor is atomic, so it can be exchanged
 * while other threads log, and it is neither opened nor closed here.
 */
#include "qv/foundation/ProcessLog.h"

#include <errno.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <ctime>

namespace qv::foundation {

using core::format;
using core::formatV;
namespace {

std::atomic<int> logDescriptor{STDERR_FILENO};

void appendTimeStamp(std::string& line) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm parts{};
    localtime_r(&now.tv_sec, &parts);
    char text[64];
    std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    // The milliseconds go in after the seconds, padded to three digits: 5000000 nanoseconds become
    // ".005".
    length +=
        static_cast<std::size_t>(std::snprintf(text + length, sizeof text - length, ".%03ld", now.tv_nsec / 1000000));
    length += std::strftime(text + length, sizeof text - length, "%z", &parts);
    line.append(text, length);
}

// Writes the whole line; a short write (a signal, a full pipe) continues
// where it stopped.
void writeAll(int descriptor, const std::string& line) {
    std::size_t written = 0;
    while (written < line.size()) {
        const ssize_t result = write(descriptor, line.data() + written, line.size() - written);
        // A signal came before anything was written, so the same bytes are tried again.
        if (result < 0 && errno == EINTR) continue;
        if (result <= 0) return;  // nowhere left to report a failing log
        written += static_cast<std::size_t>(result);
    }
}

}  // namespace

std::string logHeader() {
    return format("%s[%d:%ld]", program_invocation_short_name, static_cast<int>(getpid()),
                  static_cast<long>(syscall(SYS_gettid)));
}

void logMessage(std::string_view message) {
    std::string line;
    line.reserve(message.size() + 80);
    appendTimeStamp(line);
    line += ' ';
    line += logHeader();
    line += ' ';
    line += message;
    // The time and header are already in the line, so back() is valid even for an empty message.
    if (line.back() != '\n') line += '\n';
    writeAll(logDescriptor.load(std::memory_order_relaxed), line);
}

void logv(const char* format, va_list arguments) { logMessage(formatV(format, arguments)); }

// Returns the previous descriptor, which lets the caller restore or close it.
int setLogFileDescriptor(int descriptor) { return logDescriptor.exchange(descriptor); }

}  // namespace qv::foundation
