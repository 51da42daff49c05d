/*
 * Makes random UUIDs from the system's random source and converts them to and from the
 * 36-character text form. Parsing and writing keep the same byte order, with dashes after the
 * fourth, sixth, eighth and tenth bytes.
 */
#include "qv/core/UUID.h"

#include <sys/random.h>

#include <cerrno>

#include "TextUtilities.h"

namespace qv::core {
namespace {

bool isDashPosition(std::size_t position) {
    return position == 8 || position == 13 || position == 18 || position == 23;
}

}  // namespace

std::optional<UUID> UUID::create() {
    Bytes bytes;
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        // A signal may interrupt the call before it delivers bytes, so that case is retried. Other
        // errors give none.
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        // A call may return fewer bytes than asked for, so the loop continues from there.
        filled += static_cast<std::size_t>(got);
    }
    // Only the upper half is replaced: 0xAB becomes 0x4B.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return UUID(bytes);
}

std::optional<UUID> UUID::fromString(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    Bytes bytes{};
    std::size_t byteIndex = 0;
    for (std::size_t position = 0; position < text.size();) {
        if (isDashPosition(position)) {
            if (text[position] != '-') return std::nullopt;
            ++position;
            continue;
        }
        const int high = hexDigitValue(text[position]);
        // The next position exists, because the length is 36 and the last pair starts at 34.
        const int low = hexDigitValue(text[position + 1]);
        if (high < 0 || low < 0 || isDashPosition(position + 1)) return std::nullopt;
        bytes[byteIndex++] = static_cast<std::uint8_t>(high << 4 | low);
        position += 2;
    }
    return UUID(bytes);
}

std::string UUID::string() const {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (std::size_t index = 0; index < myBytes.size(); ++index) {
        if (index == 4 || index == 6 || index == 8 || index == 10) text += '-';
        text += digits[myBytes[index] >> 4];
        text += digits[myBytes[index] & 0x0F];
    }
    return text;
}

}  // namespace qv::core
