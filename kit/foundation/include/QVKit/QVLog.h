#pragma once

// Levelled logging through the process log. The kit adds nothing to the message: the
// process log adds the time stamp, the "name[pid:tid]" header and the line end.
//
// C callers get the varargs functions: printf conversions, and "%@" for a
// `const qv::core::Value*` (qv/core/Format.h's C rules), which nothing can check. C++ callers
// get functions of the same names whose template is checked against its arguments while
// compiling (qv/core/CheckedFormat.h): a std::string or a C string for "%@" does not build.
//
// QV_LOG_LEVEL: read once, at the first call of a writing function; only its first
// character counts, and only when it is a digit ("12" gives 1, "x3" changes nothing).

#include <QVKit/QVKitExport.h>

#ifdef __cplusplus
#include <qv/core/CheckedFormat.h>

#include <string_view>

extern "C" {
#endif

// The process-wide verbosity: qv_log_debug(N, ...) writes when log_level >= N. 0 at load.
QVKIT_EXPORT extern int log_level;

QVKIT_EXPORT void qv_set_log_level(int level);

#ifdef __cplusplus
}  // extern "C"

// The C entry points, out of the way of C++ overload resolution: the same symbols as below.
namespace qv::kit::c {
extern "C" {
#endif

// These four always write; their names say how grave the message is.
QVKIT_EXPORT void qv_log(const char* format, ...);
QVKIT_EXPORT void qv_log_info(const char* format, ...);
QVKIT_EXPORT void qv_log_error(const char* format, ...);
QVKIT_EXPORT void qv_log_fault(const char* format, ...);

QVKIT_EXPORT void qv_log_debug(int level, const char* format, ...);

#ifdef __cplusplus
}  // extern "C"
}  // namespace qv::kit::c

namespace qv::kit {

// Writes an already formatted message, after the one-time level set-up.
QVKIT_EXPORT void writeLogMessage(std::string_view message);
// Whether a debug message of this level is written now (the set-up runs first).
QVKIT_EXPORT bool debugLogWrites(int level);

}  // namespace qv::kit

// The four that always write, checked.
#define QV_DECLARE_CHECKED_LOG_FUNCTION(name)                                                                          \
    template <class... Arguments>                                                                                      \
    void name(qv::core::CheckedFormat<Arguments...> format, const Arguments&... arguments) {                           \
        qv::kit::writeLogMessage(qv::core::formatChecked(format, arguments...));                                       \
    }
QV_DECLARE_CHECKED_LOG_FUNCTION(qv_log)
QV_DECLARE_CHECKED_LOG_FUNCTION(qv_log_info)
QV_DECLARE_CHECKED_LOG_FUNCTION(qv_log_error)
QV_DECLARE_CHECKED_LOG_FUNCTION(qv_log_fault)
#undef QV_DECLARE_CHECKED_LOG_FUNCTION

// Formats only when the message is written.
template <class... Arguments>
void qv_log_debug(int level, qv::core::CheckedFormat<Arguments...> format, const Arguments&... arguments) {
    if (qv::kit::debugLogWrites(level)) qv::kit::writeLogMessage(qv::core::formatChecked(format, arguments...));
}
#endif
