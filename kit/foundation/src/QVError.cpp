#include <QVKit/QVError.h>

#include "MainBundleText.h"

#include <foundation/Bundle.h>
#include <foundation/Format.h>

#include "SystemErrorText.h"

#include <cerrno>

namespace qvkit {

namespace {

std::int64_t nonZero(std::int64_t code) { return code == 0 ? -1 : code; }

foundation::ErrorRecord locatedError(std::string domain, const char* file, int line, std::int64_t code,
                                     std::string reason) {
    foundation::Dictionary userInfo;
    userInfo.emplace(foundation::NSLocalizedFailureReasonErrorKey, std::move(reason));
    userInfo.emplace(QVSourceFileKey, file ? foundation::Value(std::string(file)) : foundation::Value());
    userInfo.emplace(QVSourceLineKey, static_cast<std::int32_t>(line));
    return foundation::ErrorRecord(std::move(domain), nonZero(code), std::move(userInfo));
}

void storeError(ErrorOut error, const char* file, int line, std::int64_t code, const char* format, va_list arguments) {
    if (error) *error = QVError::createInAtCodeReasonArguments(file, line, code, format, arguments);
}

}  // namespace

std::string kitBundleIdentifier() {
    static const std::string identifier = [] {
        const auto bundle = foundation::Bundle::bundleForAddress(reinterpret_cast<const void*>(&kitBundleIdentifier));
        const auto fromBundle = bundle ? bundle->bundleIdentifier() : std::nullopt;
        // A library that sits in no bundle (a build tree, /usr/lib) still needs a domain.
        return fromBundle.value_or("com.quorvel.QVKit");
    }();
    return identifier;
}

foundation::ErrorRecord QVError::create(const std::string& reason, std::int64_t code) {
    foundation::Dictionary userInfo;
    userInfo.emplace(foundation::NSLocalizedFailureReasonErrorKey, reason);
    return foundation::ErrorRecord(mainBundleIdentifier().value_or(""), nonZero(code), std::move(userInfo));
}

foundation::ErrorRecord QVError::createIn(const char* file, int line, std::int64_t code, const char* format, ...) {
    if (!format)
        return locatedError(mainBundleIdentifier().value_or(""), file, line, code, localizedMainString("Unknown"));
    va_list arguments;
    va_start(arguments, format);
    auto error = createInAtCodeReasonArguments(file, line, code, format, arguments);
    va_end(arguments);
    return error;
}

foundation::ErrorRecord QVError::createInAtCodeReasonArguments(const char* file, int line, std::int64_t code,
                                                               const char* format, va_list arguments) {
    std::string message = format ? foundation::formatV(format, arguments) : std::string();
    return locatedError(mainBundleIdentifier().value_or(kitBundleIdentifier()), file, line, code, std::move(message));
}

void errorVoid(ErrorOut error, const char* file, int line, std::int64_t code, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    storeError(error, file, line, code, format, arguments);
    va_end(arguments);
}

std::nullptr_t errorNil(ErrorOut error, const char* file, int line, std::int64_t code, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    storeError(error, file, line, code, format, arguments);
    va_end(arguments);
    return nullptr;
}

bool errorNO(ErrorOut error, const char* file, int line, std::int64_t code, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    storeError(error, file, line, code, format, arguments);
    va_end(arguments);
    return false;
}

std::string buildErrorString(const std::string& action, const std::string& detail) {
    return foundation::format(localizedMainString("Failed to %@. %@"), action, detail);
}

std::string buildFunctionErrorString(int result, const std::string& action, const std::string& function) {
    return foundation::format(localizedMainString("Failed to %@. %@() returned error: %d"), action, function, result);
}

std::string buildErrnoString(const std::string& action, const std::string& function) {
    const int number = errno;  // once: the look-ups below may change it
    return foundation::format(localizedMainString("Failed to %@. %@() returned error: %d %s"), action, function, number,
                              systemErrorText(number));
}

}  // namespace qvkit
