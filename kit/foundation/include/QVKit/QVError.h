#pragma once

// The kit's one form of error record and the standard "Failed to ..." sentences.
//
// Message templates are checked against their arguments while compiling
// (qv/core/CheckedFormat.h): "%@" takes a qv::core::Value or a pointer to one, and a wrong
// argument does not build. A caller that holds a C argument list uses
// createInAtCodeReasonArguments, under qv/core/Format.h's C rules.

#include <QVKit/QVKitExport.h>

#include <qv/core/CheckedFormat.h>
#include <qv/core/Error.h>

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace qv::kit {

// User-information keys of errors made with a source location.
inline constexpr const char* QVSourceFileKey = "QVSourceFile";
inline constexpr const char* QVSourceLineKey = "QVSourceLine";

// The caller's error out-parameter; a null pointer means the caller wants no error.
using ErrorOut = std::optional<qv::core::Error>*;

// Error records. Codes of 0 become -1, so an error made here never has code 0.
struct QVKIT_EXPORT QVError {
    // Domain: the main bundle's identifier ("" when it has none). Only the failure reason.
    static qv::core::Error create(const std::string& reason, std::int64_t code);

    // With a format: as createInAtCodeReasonArguments. Without one (null): the reason is the
    // localized "Unknown" and the domain the main bundle's identifier.
    template <class... Arguments>
    static qv::core::Error createIn(const char* file, int line, std::int64_t code,
                                    qv::core::CheckedFormat<Arguments...> format, const Arguments&... arguments) {
        return createInAtCodeMessage(file, line, code, qv::core::formatChecked(format, arguments...));
    }
    static qv::core::Error createIn(const char* file, int line, std::int64_t code, std::nullptr_t format);

    // The message is the format over the arguments (the format is not localized); the domain
    // is the main bundle's identifier, else the kit's own.
    static qv::core::Error createInAtCodeReasonArguments(const char* file, int line, std::int64_t code,
                                                         const char* format, va_list arguments);
    // The same with the message already made.
    static qv::core::Error createInAtCodeMessage(const char* file, int line, std::int64_t code, std::string message);
};

// Fill the caller's out-parameter (when given) and return the failure value in one statement:
//     return errorNil(error, __FILE__, __LINE__, 5, "no such key %@", &key);
// None of them logs, and without an out-parameter nothing is formatted.
template <class... Arguments>
void errorVoid(ErrorOut error, const char* file, int line, std::int64_t code,
               qv::core::CheckedFormat<Arguments...> format, const Arguments&... arguments) {
    if (error) *error = QVError::createInAtCodeMessage(file, line, code, qv::core::formatChecked(format, arguments...));
}
template <class... Arguments>
std::nullptr_t errorNil(ErrorOut error, const char* file, int line, std::int64_t code,
                        qv::core::CheckedFormat<Arguments...> format, const Arguments&... arguments) {
    errorVoid(error, file, line, code, format, arguments...);
    return nullptr;
}
template <class... Arguments>
bool errorNO(ErrorOut error, const char* file, int line, std::int64_t code,
             qv::core::CheckedFormat<Arguments...> format, const Arguments&... arguments) {
    errorVoid(error, file, line, code, format, arguments...);
    return false;
}

// "Failed to <action>. <detail>"
QVKIT_EXPORT std::string buildErrorString(const std::string& action, const std::string& detail);
// "Failed to <action>. <function>() returned error: <result>"
QVKIT_EXPORT std::string buildFunctionErrorString(int result, const std::string& action, const std::string& function);
// "Failed to <action>. <function>() returned error: <errno> <its text>", from this thread's errno.
QVKIT_EXPORT std::string buildErrnoString(const std::string& action, const std::string& function);

// The kit's own bundle identifier, used as error domain when the application has none.
QVKIT_EXPORT std::string kitBundleIdentifier();

}  // namespace qv::kit
