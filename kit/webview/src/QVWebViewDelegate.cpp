/*
 * Accepts as operation names 1 to 256 ASCII letters, digits, underscores and colons, not starting
 * with a digit: "save:" passes, "2nd" fails.
 */
#include <QVKit/QVWebViewDelegate.h>

#include <algorithm>
#include <cctype>

namespace qv::kit {

bool QVWebViewDelegate::isOperationName(const std::string& name) {
    constexpr std::size_t longestName = 256;
    if (name.empty() || name.size() > longestName || std::isdigit(static_cast<unsigned char>(name.front()))) {
        return false;
    }
    return std::ranges::all_of(name, [](char c) {
        // The character functions need an unsigned value; a negative char would be undefined
        // behaviour.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x80 && (std::isalnum(byte) || c == '_' || c == ':');
    });
}

}  // namespace qv::kit
