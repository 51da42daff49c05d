#pragma once

#include <array>
#include <cstdint>

#include "qv/core/Bytes.h"

namespace qv::compression::testing {

// The checksum exactly as its definition reads: reflected polynomial 0xEDB88320, a 256-entry
// table, all-ones start, one table step per byte, final complement. Slow on purpose: it is
// the oracle for CRC32, which lets zlib do the work.
inline std::uint32_t referenceCRC32(core::ByteView data) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    std::uint32_t reg = 0xFFFFFFFFu;
    for (const std::uint8_t byte : data) reg = (reg >> 8) ^ table[(reg ^ byte) & 0xFF];
    return ~reg;
}

}  // namespace qv::compression::testing
