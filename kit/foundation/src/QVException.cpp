/*
 * Carries a reason text and an error code, and can turn both into an error through QVError. The
 * static helpers prepare the texts that go into a reason.
 */
#include <QVKit/QVException.h>

#include <QVKit/QVError.h>
#include <QVKit/QVString.h>

#include "SystemErrorText.h"

#include <qv/core/Format.h>

#include <string>
#include <string_view>

namespace qv::kit {

namespace {

std::string fileName(const char* file) { return file ? lastPathComponent(file) : std::string("(null)"); }

}  // namespace

QVException::QVException(std::string reason, std::int64_t errorCode)
    : qv::core::Exception("QVException", std::move(reason)), myErrorCode(errorCode) {}

QVException QVException::withDescription(int line, const char* file, const std::string& because, std::int64_t code,
                                         const std::string& description) {
    return QVException(
        qv::core::format("Error: %@\nat: %@:%d\nbecause: %@", description, fileName(file), line, because), code);
}

// A missing error and an error without a reason both give "(null)".
std::string QVException::failureReasonOf(const qv::core::Error* error) {
    const auto reason = error ? error->localizedFailureReason() : std::nullopt;
    return reason.value_or("(null)");
}

std::string QVException::errorNumberText(int code) { return systemErrorText(code); }

// QVError::create turns code 0 into -1, so the error's code can differ from myErrorCode.
qv::core::Error QVException::error() const { return QVError::create(reason(), myErrorCode); }

}  // namespace qv::kit
