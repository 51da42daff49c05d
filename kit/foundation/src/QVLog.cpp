/*
 * Sends messages to the process log, with debug messages filtered by a shared level. Every logging
 * function first makes sure that QV_LOG_LEVEL has been read, then formats and writes. The level is
 * the global log_level, which the code here reads and writes atomically, so it can change while
 * other threads log.
 */
#include <QVKit/QVLog.h>

#include <qv/foundation/ProcessLog.h>
#include <qv/core/SerialQueue.h>

#include <atomic>
#include <cstdarg>
#include <cstdlib>

// A plain int for C callers; the kit itself touches it through relaxed atomic access, so a
// level set on one thread is seen by others without a data race and without ordering.
int log_level = 0;

namespace {

std::atomic_ref<int> sharedLogLevel() { return std::atomic_ref<int>(log_level); }

// Reads the environment once, at the first logging call; a level found there replaces the one set
// before. Only the first character counts, and anything but a digit leaves the level as it is.
void setUpLogLevelOnce() {
    static qv::core::OnceGuard guard;
    guard.run([] {
        const char* setting = std::getenv("QV_LOG_LEVEL");
        if (setting && *setting >= '0' && *setting <= '9')
            sharedLogLevel().store(*setting - '0', std::memory_order_relaxed);
    });
}

void write(const char* format, va_list arguments) {
    if (format) qv::foundation::logv(format, arguments);
}

}  // namespace

namespace qv::kit {

void writeLogMessage(std::string_view message) {
    setUpLogLevelOnce();
    qv::foundation::logMessage(message);
}

bool debugLogWrites(int level) {
    setUpLogLevelOnce();
    // With the level at 1, messages of level 0 and 1 are written and those of level 2 are dropped.
    // At the initial level 0, level 0 messages still get through.
    return sharedLogLevel().load(std::memory_order_relaxed) >= level;
}

}  // namespace qv::kit

extern "C" void qv_set_log_level(int level) { sharedLogLevel().store(level, std::memory_order_relaxed); }

namespace qv::kit::c {

// A variadic function can't pass its "..." on, so each one opens its own va_list and hands that to
// write. The generated functions differ in name only.
#define QV_DEFINE_LOG_FUNCTION(name)                                                                                   \
    void name(const char* format, ...) {                                                                               \
        setUpLogLevelOnce();                                                                                           \
        va_list arguments;                                                                                             \
        va_start(arguments, format);                                                                                   \
        write(format, arguments);                                                                                      \
        va_end(arguments);                                                                                             \
    }

QV_DEFINE_LOG_FUNCTION(qv_log)
QV_DEFINE_LOG_FUNCTION(qv_log_info)
QV_DEFINE_LOG_FUNCTION(qv_log_error)
QV_DEFINE_LOG_FUNCTION(qv_log_fault)

void qv_log_debug(int level, const char* format, ...) {
    // Tested before the arguments are touched, so a dropped message costs no formatting.
    if (!debugLogWrites(level)) return;
    va_list arguments;
    va_start(arguments, format);
    write(format, arguments);
    va_end(arguments);
}

}  // namespace qv::kit::c
