#include "GzipFormat.h"

namespace qv::preview::gzipformat {

namespace {

enum Flag : std::uint8_t {
    FlagText = 0x01,  // ignored: the contents are bytes either way
    FlagHeaderCRC = 0x02,
    FlagExtra = 0x04,
    FlagName = 0x08,
    FlagComment = 0x10,
    FlagReserved = 0xE0,
};

constexpr std::size_t kMinimumSize = 18;  // the fixed header and the trailer
constexpr std::size_t kMaximumDeflateRatio = 1032;

std::uint32_t littleEndian32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

// Moves position past the zero that ends a text field before limit; false when there is none.
bool skipZeroTerminated(core::ByteView file, std::size_t limit, std::size_t& position) {
    while (position < limit) {
        if (file[position++] == 0) return true;
    }
    return false;
}

}  // namespace

std::optional<Member> parseMember(core::ByteView file) {
    if (file.size() < kMinimumSize) return std::nullopt;
    if (file[0] != 0x1F || file[1] != 0x8B || file[2] != 0x08) return std::nullopt;
    const std::uint8_t flags = file[3];
    if (flags & FlagReserved) return std::nullopt;

    const std::size_t trailer = file.size() - kTrailerSize;
    std::size_t position = 10;
    if (flags & FlagExtra) {
        const std::size_t extraLength = std::size_t{file[10]} | std::size_t{file[11]} << 8;
        position = 12 + extraLength;
        if (position > trailer) return std::nullopt;
    }
    if ((flags & FlagName) && !skipZeroTerminated(file, trailer, position)) return std::nullopt;
    if ((flags & FlagComment) && !skipZeroTerminated(file, trailer, position)) return std::nullopt;
    if (position >= trailer) return std::nullopt;
    if (flags & FlagHeaderCRC) {
        // Only its place is checked, not its value: the body's CRC-32 and length already protect
        // the contents, and members whose writers got this checksum wrong still open elsewhere.
        if (position + 2 > trailer) return std::nullopt;
        position += 2;
    }

    Member member;
    member.body = file.subspan(position, trailer - position);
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
    const std::size_t wraps = (maximumSize - member.storedSize) / kLengthModulus;
    return member.storedSize + wraps * kLengthModulus;
}

void appendLittleEndian32(core::Data& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

}  // namespace qv::preview::gzipformat
