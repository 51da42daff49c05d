/*
 * Splits an in-memory gzip member into header, raw deflate body and trailer, and turns the
 * trailer's length field into an allocation hint and an output limit. Nothing is expanded here, so
 * the CRC and length in a Member are only what the file claims.
 */
#include "GzipFormat.h"

#include "qv/compression/GzipMemberReader.h"

namespace qv::compression::gzipformat {

namespace {

constexpr std::size_t kMinimumSize = 18;  // the fixed header and the trailer
constexpr std::size_t kMaximumDeflateRatio = 1032;

std::uint32_t littleEndian32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

}  // namespace

std::optional<Member> parseMember(core::ByteView file) {
    if (file.size() < kMinimumSize) return std::nullopt;
    const std::size_t trailer = file.size() - kTrailerSize;
    // The header's fields may not run into the trailer, and a deflate stream must follow them.
    HeaderReader header;
    header.take(file.first(trailer));
    // In an 18-byte file the trailer starts at 10, just where the shortest header ends, so no body
    // is left and it is refused.
    if (!header.done() || header.size() >= trailer) return std::nullopt;

    Member member;
    member.body = file.subspan(header.size(), trailer - header.size());
    member.storedCRC = littleEndian32(&file[trailer]);
    member.storedSize = littleEndian32(&file[trailer + 4]);
    return member;
}

std::size_t plausibleSize(const Member& member) {
    const std::size_t ceiling = member.body.size() * kMaximumDeflateRatio;
    return member.storedSize <= ceiling ? member.storedSize : ceiling;
}

std::optional<std::size_t> largestAdmittedSize(const Member& member, std::size_t maximumSize) {
    if (maximumSize < member.storedSize) return std::nullopt;
    constexpr std::size_t kLengthModulus = std::size_t{1} << 32;
    // With a stored size of 5 and a maximum of 2^33, one wrap fits and the result is 2^32 + 5.
    const std::size_t wraps = (maximumSize - member.storedSize) / kLengthModulus;
    return member.storedSize + wraps * kLengthModulus;
}

void appendLittleEndian32(core::Data& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

}  // namespace qv::compression::gzipformat
