/*
 * Converts between absolute paths and file URLs. Both factories check their input before the
 * private constructor runs, so the path they store starts with a slash. Building from a path
 * encodes the text, while building from a string decodes the path and keeps the text as it was
 * given, "localhost" included.
 */
#include "platform/preview/URL.h"

#include <cctype>

#include "HexDigits.h"

namespace qv::platform {
namespace {

constexpr std::string_view kFileScheme = "file://";

bool isUnreserved(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
}

std::optional<std::string> percentDecode(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded.push_back(text[i]);
            continue;
        }
        // "%4" at the end lacks a digit and is rejected; "%2F" gives 2 * 16 + 15 = 47, a slash.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexDigitValue(text[i + 1]);
        const int low = hexDigitValue(text[i + 2]);
        // A %00 would cut the path short when it reaches the file system.
        if (high < 0 || low < 0 || (high == 0 && low == 0)) return std::nullopt;
        decoded.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return decoded;
}

}  // namespace

std::optional<URL> URL::fileURLWithPath(std::string_view absolutePath) {
    if (absolutePath.empty() || absolutePath.front() != '/') return std::nullopt;
    if (absolutePath.find('\0') != std::string_view::npos) return std::nullopt;
    std::string text(kFileScheme);
    // Unsigned, so that bytes above 0x7F give a valid index into the digit table; a space, 0x20,
    // becomes "%20".
    for (const unsigned char c : absolutePath) {
        if (isUnreserved(c)) {
            text.push_back(static_cast<char>(c));
        } else {
            text.push_back('%');
            text.push_back(kUpperHexDigits[c >> 4]);
            text.push_back(kUpperHexDigits[c & 0x0F]);
        }
    }
    return URL(std::move(text), std::string(absolutePath));
}

std::optional<URL> URL::fileURLWithString(std::string_view text) {
    if (!text.starts_with(kFileScheme)) return std::nullopt;
    std::string_view rest = text.substr(kFileScheme.size());
    // Only the host name is removed, so "localhost/a" leaves "/a"; other hosts fail the next test.
    if (rest.starts_with("localhost/")) rest.remove_prefix(std::string_view("localhost").size());
    if (!rest.starts_with('/')) return std::nullopt;
    auto path = percentDecode(rest);
    if (!path) return std::nullopt;
    return URL(std::string(text), std::move(*path));
}

}  // namespace qv::platform
