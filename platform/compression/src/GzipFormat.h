#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "qv/core/Bytes.h"

// The gzip member layout (RFC 1952): what gzip() writes and what ungzip() accepts.
namespace qv::compression::gzipformat {

// Signature, method 8 (deflate), flags 0x01 (text), no time stamp, no extra flags, system 7.
inline constexpr std::array<std::uint8_t, 10> kHeader = {0x1F, 0x8B, 0x08, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07};
inline constexpr std::size_t kTrailerSize = 8;  // CRC-32, then length modulo 2^32

struct Member {
    core::ByteView body;  // the raw deflate stream, a view into the input
    std::uint32_t storedCRC = 0;
    std::uint32_t storedSize = 0;
};

// Checks the header and locates body and trailer; none for a malformed member.
std::optional<Member> parseMember(core::ByteView file);

// An allocation size for the expanded member: the stored length, unless deflate could not
// possibly expand the body that far (a forged trailer must not make us reserve gigabytes).
std::size_t plausibleSize(const Member& member);

// The largest contents length within maximumSize that the trailer admits (the stored length
// plus a multiple of 2^32, as the length is stored modulo 2^32); none when even the stored
// length passes maximumSize.
std::optional<std::size_t> largestAdmittedSize(const Member& member, std::size_t maximumSize);

void appendLittleEndian32(core::Data& out, std::uint32_t value);

}  // namespace qv::compression::gzipformat
