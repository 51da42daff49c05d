#pragma once

#include "qv/foundation/Export.h"

#include <cstdarg>
#include <string>
#include <string_view>

#include "qv/core/CheckedFormat.h"

namespace qv::foundation {

// The process log. Each message becomes one line
//     2026-01-31 14:05:09.123+0100 name[pid:tid] message
// (local time; name is the program's short name, tid the kernel thread id),
// written with one write() call so lines from several threads do not mix
// (a write cut short by a signal or a full pipe is continued). The
// message is left as it is; a line feed is added unless it already ends with
// one.
QV_FOUNDATION_EXPORT void logMessage(std::string_view message);

// Formats with formatV (so %@ takes a const qv::core::Value*), then logs.
QV_FOUNDATION_EXPORT void logv(const char* format, va_list arguments);

// The checked form of logv: the template is checked against its arguments while compiling
// (qv/core/CheckedFormat.h).
template <class... Arguments>
void log(qv::core::CheckedFormat<Arguments...> format, const Arguments&... arguments) {
    logMessage(qv::core::formatChecked(format, arguments...));
}

// The descriptor the log writes to: standard error (2) unless changed.
// Tests point it at a file; it returns the previous descriptor.
QV_FOUNDATION_EXPORT int setLogFileDescriptor(int descriptor);

// The header part of a line ("name[pid:tid]") for the calling thread.
QV_FOUNDATION_EXPORT std::string logHeader();

}  // namespace qv::foundation
