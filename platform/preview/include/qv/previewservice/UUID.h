#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/preview/Export.h"

namespace qv::platform {

// The 16 raw bytes of a UUID, in the order they are written in the text form. Passed by value
// through the generator interface (the query's interface identifier).
struct CFUUIDBytes {
    std::array<std::uint8_t, 16> bytes{};
    friend bool operator==(const CFUUIDBytes&, const CFUUIDBytes&) = default;
    friend auto operator<=>(const CFUUIDBytes&, const CFUUIDBytes&) = default;
};

class QV_PREVIEW_SERVICE_API UUID {
public:
    // "612190DE-E898-4733-A7A7-C072010A186D": 32 hex digits (either case) in groups of
    // 8-4-4-4-12. Anything else gives none.
    static std::optional<UUID> fromString(std::string_view text);
    static UUID fromBytes(const CFUUIDBytes& bytes) { return UUID(bytes); }

    const CFUUIDBytes& bytes() const { return myBytes; }
    // Upper-case canonical text form.
    std::string string() const;

    friend bool operator==(const UUID&, const UUID&) = default;
    friend auto operator<=>(const UUID&, const UUID&) = default;

private:
    explicit UUID(const CFUUIDBytes& bytes) : myBytes(bytes) {}
    CFUUIDBytes myBytes;
};

// The service's UUID objects. A generator holds them by shared_ptr (its "retain").
using CFUUIDRef = const UUID*;

QV_PREVIEW_SERVICE_API std::shared_ptr<const UUID> CFUUIDCreateFromString(std::string_view text);
QV_PREVIEW_SERVICE_API std::shared_ptr<const UUID> CFUUIDGetConstantUUIDWithBytes(const CFUUIDBytes& bytes);
QV_PREVIEW_SERVICE_API bool CFEqual(CFUUIDRef a, CFUUIDRef b);

}  // namespace qv::platform
