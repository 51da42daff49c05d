#pragma once

// zlib used directly, as the reference the compression code is compared with.

#include <cstddef>
#include <optional>

#include "qv/core/Bytes.h"

namespace qv::fuzz {

struct Inflated {
    core::Data bytes;
    std::size_t consumed = 0;  // input bytes up to the end of the deflate stream
};

// What a raw deflate stream expands to, when the stream ends within input and expands to at
// most maximumSize bytes; none for corrupt, truncated or oversized streams.
std::optional<Inflated> zlibInflateRaw(core::ByteView input, std::size_t maximumSize);
// zlib's own gzip reader (header checksum verified): the contents when input is exactly one
// intact member and at most maximumSize bytes; none otherwise.
std::optional<core::Data> zlibGunzipExactlyOneMember(core::ByteView input, std::size_t maximumSize);
// A raw deflate stream of input at the given level (0-9) and strategy (0-4).
core::Data zlibDeflateRaw(core::ByteView input, int level, int strategy);
// zlib's CRC-32 of input.
std::uint32_t zlibCRC32(core::ByteView input);

// Tells the fuzzer how large an expanded stream was (as the hit count of a loop, one pass per
// binary digit of the size): zlib is not instrumented, so without this it has nothing to climb
// towards streams that cross our 1 MiB output windows.
void noteExpandedSize(std::size_t size);

}  // namespace qv::fuzz
