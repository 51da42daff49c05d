/*
 * Builds errors whose domain is a bundle identifier and whose user info carries the reason, and
 * the message texts that go with them. The located variants meet in locatedError, which adds the
 * source file and line. The message builders first translate a template through the main bundle
 * and then fill it in, so a translation has to keep the placeholders' order and types.
 */
#include <QVKit/QVError.h>

#include "SystemErrorText.h"

#include <qv/core/Bundle.h>
#include <qv/core/Format.h>

#include <cerrno>

namespace qv::kit {

namespace {

// An error made here never has code 0, which is commonly read as success; 0 becomes -1 and other
// codes pass unchanged.
std::int64_t nonZero(std::int64_t code) { return code == 0 ? -1 : code; }

std::optional<std::string> mainBundleIdentifier() {
    const auto bundle = qv::core::Bundle::mainBundle();
    return bundle ? bundle->bundleIdentifier() : std::nullopt;
}

// The kit's user-visible templates are keys of the main bundle's main string table.
std::string localizedMainString(std::string_view key) {
    const auto bundle = qv::core::Bundle::mainBundle();
    return bundle ? bundle->localizedString(key) : std::string(key);
}

qv::core::Error locatedError(std::string domain, const char* file, int line, std::int64_t code, std::string reason) {
    qv::core::Dictionary userInfo;
    userInfo.emplace(qv::core::NSLocalizedFailureReasonErrorKey, std::move(reason));
    // Without a file the key is still present, holding an empty value.
    userInfo.emplace(QVSourceFileKey, file ? qv::core::Value(std::string(file)) : qv::core::Value());
    userInfo.emplace(QVSourceLineKey, static_cast<std::int32_t>(line));
    return qv::core::Error(std::move(domain), nonZero(code), std::move(userInfo));
}

}  // namespace

std::string kitBundleIdentifier() {
    static const std::string identifier = [] {
        // The function's own address leads to the bundle this library was loaded from, which may
        // differ from the main bundle. The result is worked out once and kept for the life of the
        // process.
        const auto bundle = qv::core::Bundle::bundleForAddress(reinterpret_cast<const void*>(&kitBundleIdentifier));
        const auto fromBundle = bundle ? bundle->bundleIdentifier() : std::nullopt;
        // A library that sits in no bundle (a build tree, /usr/lib) still needs a domain.
        return fromBundle.value_or("com.quorvel.QVKit");
    }();
    return identifier;
}

qv::core::Error QVError::create(const std::string& reason, std::int64_t code) {
    qv::core::Dictionary userInfo;
    userInfo.emplace(qv::core::NSLocalizedFailureReasonErrorKey, reason);
    return qv::core::Error(mainBundleIdentifier().value_or(""), nonZero(code), std::move(userInfo));
}

// Without a main bundle identifier the domain is empty here, whereas createInAtCodeMessage falls
// back to the kit's own identifier.
qv::core::Error QVError::createIn(const char* file, int line, std::int64_t code, std::nullptr_t) {
    return locatedError(mainBundleIdentifier().value_or(""), file, line, code, localizedMainString("Unknown"));
}

qv::core::Error QVError::createInAtCodeReasonArguments(const char* file, int line, std::int64_t code,
                                                       const char* format, va_list arguments) {
    // A null format gives an empty reason, and the arguments are then not read.
    return createInAtCodeMessage(file, line, code, format ? qv::core::formatV(format, arguments) : std::string());
}

qv::core::Error QVError::createInAtCodeMessage(const char* file, int line, std::int64_t code, std::string message) {
    return locatedError(mainBundleIdentifier().value_or(kitBundleIdentifier()), file, line, code, std::move(message));
}

// The action "open the file" and the detail "It is locked." give "Failed to open the file. It is
// locked." when there is no translation.
std::string buildErrorString(const std::string& action, const std::string& detail) {
    return qv::core::format(localizedMainString("Failed to %@. %@"), action, detail);
}

std::string buildFunctionErrorString(int result, const std::string& action, const std::string& function) {
    return qv::core::format(localizedMainString("Failed to %@. %@() returned error: %d"), action, function, result);
}

// Call it straight after the failing function, before anything else can set errno.
std::string buildErrnoString(const std::string& action, const std::string& function) {
    const int number = errno;  // once: the look-ups below may change it
    return qv::core::format(localizedMainString("Failed to %@. %@() returned error: %d %s"), action, function, number,
                            systemErrorText(number));
}

}  // namespace qv::kit
