#pragma once

#include <cstdint>

#include "qv/core/Bytes.h"

namespace qv::compression {

// Running CRC-32 (IEEE 802.3, the checksum of gzip and zlib) with a count of the bytes added.
class CRC32 {
public:
    CRC32() = default;

    void addData(core::ByteView data);
    void addBytes(const void* bytes, std::uint64_t size);

    // The checksum of everything added so far; 0 for a fresh object.
    std::uint32_t value() const { return ~myValue; }
    // Bytes added so far, modulo 2^32 (what the gzip trailer stores).
    std::uint32_t byteCount() const { return myByteCount; }

private:
    std::uint32_t myByteCount = 0;
    std::uint32_t myValue = 0xFFFFFFFFu;  // the register; value() is its complement
};

}  // namespace qv::compression
