#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace qv::preview {

// An owned byte buffer, and a read-only view of someone else's bytes. Operations take views
// so that callers can pass slices (the gzip body) and mapped files without copying.
using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

}  // namespace qv::preview
