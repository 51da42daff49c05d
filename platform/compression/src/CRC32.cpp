#include "qv/compression/CRC32.h"

#include <zlib.h>

namespace qv::compression {

void CRC32::addData(core::ByteView data) { addBytes(data.data(), data.size()); }

void CRC32::addBytes(const void* bytes, std::uint64_t size) {
    myByteCount += static_cast<std::uint32_t>(size);
    // zlib's crc32 computes exactly this reflected CRC-32, with the complemented register on
    // both sides of the call, and much faster than a byte-at-a-time table loop.
    const auto* cursor = static_cast<const Bytef*>(bytes);
    std::uint64_t left = size;
    uLong crc = ~myValue;
    while (left > 0) {
        const auto step = static_cast<z_size_t>(left);  // z_size_t is size_t: one step on 64-bit
        crc = crc32_z(crc, cursor, step);
        cursor += step;
        left -= step;
    }
    myValue = ~static_cast<std::uint32_t>(crc);
}

}  // namespace qv::compression
