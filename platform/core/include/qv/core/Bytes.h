#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace qv::core {

// An owned byte buffer, and a read-only view of someone else's bytes. Operations take views so
// that callers can pass slices and mapped files without copying.
using Data = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

}  // namespace qv::core
