#pragma once

#include "qv/core/Export.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv::core {

// A 128-bit universally unique identifier.
class QV_CORE_EXPORT UUID {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    constexpr explicit UUID(const Bytes& bytes) : myBytes(bytes) {}

    // A fresh random (version 4) UUID from the kernel's random source;
    // none when the system cannot supply random bytes.
    static std::optional<UUID> create();

    // Parses the 36-character text form (8-4-4-4-12 hex digits, either case);
    // none for anything else.
    static std::optional<UUID> fromString(std::string_view text);

    // The standard 36-character upper-case text form,
    // e.g. "68753A44-4D6F-1226-9C60-0050E4C00067".
    std::string string() const;

    const Bytes& bytes() const { return myBytes; }

    friend bool operator==(const UUID&, const UUID&) = default;

private:
    Bytes myBytes;
};

}  // namespace qv::core
