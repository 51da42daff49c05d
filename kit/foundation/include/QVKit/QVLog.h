#pragma once

// Levelled logging through the process log. The kit adds nothing to the message: the
// process log adds the time stamp, the "name[pid:tid]" header and the line end.
//
// Formats follow qv/core/Format.h's C argument rules: printf conversions, and "%@" for
// a `const qv::core::Value*`.
//
// QV_LOG_LEVEL: read once, at the first call of a writing function; only its first
// character counts, and only when it is a digit ("12" gives 1, "x3" changes nothing).

#include <QVKit/QVKitExport.h>

#ifdef __cplusplus
extern "C" {
#endif

// The process-wide verbosity: qv_log_debug(N, ...) writes when log_level >= N. 0 at load.
QVKIT_EXPORT extern int log_level;

QVKIT_EXPORT void qv_set_log_level(int level);

// These four always write; their names say how grave the message is.
QVKIT_EXPORT void qv_log(const char* format, ...);
QVKIT_EXPORT void qv_log_info(const char* format, ...);
QVKIT_EXPORT void qv_log_error(const char* format, ...);
QVKIT_EXPORT void qv_log_fault(const char* format, ...);

QVKIT_EXPORT void qv_log_debug(int level, const char* format, ...);

#ifdef __cplusplus
}
#endif
