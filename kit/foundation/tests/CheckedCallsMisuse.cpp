// The kit's log, error and exception calls check their templates while compiling, one case per
// compilation (qv_add_compile_cases): the Accepted calls build, each other case is refused.
#include <QVKit/QVError.h>
#include <QVKit/QVException.h>
#include <QVKit/QVLog.h>

#include <qv/foundation/ProcessLog.h>

#include <optional>
#include <string>

using namespace qv::kit;

void calls() {
    const qv::core::Value path("/tmp/x");
    const std::string text = "t";
    std::optional<qv::core::Error> error;
#if defined(CASE_Accepted)
    qv_log("load %@ %d %s", &path, 1, text);
    qv_log_info("info");
    qv_log_error("%@", path);
    qv_log_fault("%s", "fault");
    qv_log_debug(2, "debug %lu", 3ul);
    qv::foundation::log("%@", &path);
    errorVoid(&error, __FILE__, __LINE__, 1, "%@", &path);
    (void)errorNil(&error, __FILE__, __LINE__, 1, "%d", 2);
    (void)errorNO(&error, __FILE__, __LINE__, 1, "plain");
    (void)QVError::createIn(__FILE__, __LINE__, 1, "%s", text);
    (void)QVError::createIn(__FILE__, __LINE__, 1, nullptr);
    (void)QVException::exceptionAtLineWithReason(__LINE__, __FILE__, "full", "%@", &path);
    (void)QVException::exceptionAtLineWithError(__LINE__, __FILE__, nullptr, "%d", 1);
    (void)QVException::exceptionAtLineWithErrorCode(__LINE__, __FILE__, 28, "%s", text);
    // The C entry points stay reachable for code that means them.
    qv::kit::c::qv_log("%@", &path);
#elif defined(CASE_LogStringForObject)          // expect: argumentDoesNotSuitItsConversion
    qv_log("load %@", text);
#elif defined(CASE_DebugLogMissingArgument)     // expect: tooFewArgumentsForTheFormat
    qv_log_debug(1, "load %@");
#elif defined(CASE_ProcessLogCStringForObject)  // expect: argumentDoesNotSuitItsConversion
    qv::foundation::log("load %@", "/tmp/x");
#elif defined(CASE_ErrorNilStringForObject)     // expect: argumentDoesNotSuitItsConversion
    (void)errorNil(&error, __FILE__, __LINE__, 1, "no key %@", text);
#elif defined(CASE_CreateInRealForInteger)      // expect: argumentDoesNotSuitItsConversion
    (void)QVError::createIn(__FILE__, __LINE__, 1, "%d files", 1.5);
#elif defined(CASE_ExceptionStringForObject)    // expect: argumentDoesNotSuitItsConversion
    (void)QVException::exceptionAtLineWithErrorCode(__LINE__, __FILE__, 28, "write %@", text);
#endif
}
