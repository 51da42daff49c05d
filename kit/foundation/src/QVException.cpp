#include <QVKit/QVException.h>

#include <QVKit/QVError.h>
#include <QVKit/QVString.h>

#include "SystemErrorText.h"

#include <qv/core/Format.h>

#include <cstdarg>
#include <string>
#include <string_view>

namespace qv::kit {

namespace {

std::string fileName(const char* file) { return file ? lastPathComponent(file) : std::string("(null)"); }

std::string reasonText(int line, const char* file, std::string_view because, const char* descriptionFormat,
                       va_list arguments) {
    const std::string description = descriptionFormat ? qv::core::formatV(descriptionFormat, arguments) : "(null)";
    return qv::core::format("Error: %@\nat: %@:%d\nbecause: %@", description, fileName(file), line, because);
}

}  // namespace

QVException::QVException(std::string reason, std::int64_t errorCode)
    : qv::core::Exception("QVException", std::move(reason)), myErrorCode(errorCode) {}

QVException QVException::exceptionAtLineWithReason(int line, const char* file, const std::string& reason,
                                                   const char* descriptionFormat, ...) {
    va_list arguments;
    va_start(arguments, descriptionFormat);
    QVException exception(reasonText(line, file, reason, descriptionFormat, arguments), 0);
    va_end(arguments);
    return exception;
}

QVException QVException::exceptionAtLineWithError(int line, const char* file, const qv::core::Error* error,
                                                  const char* descriptionFormat, ...) {
    const auto because = error ? error->localizedFailureReason() : std::nullopt;
    va_list arguments;
    va_start(arguments, descriptionFormat);
    QVException exception(reasonText(line, file, because.value_or("(null)"), descriptionFormat, arguments),
                          error ? error->code() : 0);
    va_end(arguments);
    return exception;
}

QVException QVException::exceptionAtLineWithErrorCode(int line, const char* file, int code,
                                                      const char* descriptionFormat, ...) {
    va_list arguments;
    va_start(arguments, descriptionFormat);
    QVException exception(reasonText(line, file, systemErrorText(code), descriptionFormat, arguments), code);
    va_end(arguments);
    return exception;
}

qv::core::Error QVException::error() const { return QVError::create(reason(), myErrorCode); }

}  // namespace qv::kit
