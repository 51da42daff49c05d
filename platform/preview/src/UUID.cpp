#include "platform/preview/UUID.h"

#include <cstddef>

#include "HexDigits.h"

namespace qv::platform {
namespace {

constexpr std::size_t kTextLength = 36;

bool isGroupDash(std::size_t index) { return index == 8 || index == 13 || index == 18 || index == 23; }

}  // namespace

std::optional<UUID> UUID::fromString(std::string_view text) {
    if (text.size() != kTextLength) return std::nullopt;
    CFUUIDBytes bytes;
    std::size_t digitCount = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isGroupDash(i)) {
            if (text[i] != '-') return std::nullopt;
            continue;
        }
        const int value = hexDigitValue(text[i]);
        if (value < 0) return std::nullopt;
        auto& byte = bytes.bytes[digitCount / 2];
        byte = static_cast<std::uint8_t>(digitCount % 2 == 0 ? value << 4 : byte | value);
        ++digitCount;
    }
    return UUID(bytes);
}

std::string UUID::string() const {
    std::string text;
    text.reserve(kTextLength);
    for (std::size_t i = 0; i < myBytes.bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        text.push_back(kUpperHexDigits[myBytes.bytes[i] >> 4]);
        text.push_back(kUpperHexDigits[myBytes.bytes[i] & 0x0F]);
    }
    return text;
}

std::shared_ptr<const UUID> CFUUIDCreateFromString(std::string_view text) {
    auto uuid = UUID::fromString(text);
    if (!uuid) return nullptr;
    return std::make_shared<const UUID>(*uuid);
}

std::shared_ptr<const UUID> CFUUIDGetConstantUUIDWithBytes(const CFUUIDBytes& bytes) {
    return std::make_shared<const UUID>(UUID::fromBytes(bytes));
}

bool CFEqual(CFUUIDRef a, CFUUIDRef b) {
    if (a == nullptr || b == nullptr) return a == b;
    return *a == *b;
}

}  // namespace qv::platform
