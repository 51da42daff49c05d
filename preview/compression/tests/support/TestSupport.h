#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "compression/ByteBuffer.h"
#include "testsupport/Files.h"

namespace qv::preview::testing {

// Reproducible test data: random bytes (incompressible) and report-like text (compressible).
Bytes randomBytes(std::size_t size, std::uint32_t seed);
Bytes textBytes(std::size_t size);
// The shared helpers answer in Bytes already.
using qv::testsupport::bytesOf;

}  // namespace qv::preview::testing

namespace qv::preview::testing {

// A raw deflate stream that expands to `mebibytes` MiB of zeros, made in moments however large:
// one fully flushed 1 MiB segment (byte-aligned, referring to nothing before it) repeated,
// then an empty final block. About a thousandth of its expanded size.
Bytes zerosDeflateStream(std::size_t mebibytes);
// A gzip member around a raw deflate body whose trailer claims storedSize (and a zero CRC).
Bytes gzipMemberClaiming(ByteView body, std::uint32_t storedSize);

// Independent raw-deflate coding straight through zlib, as an oracle for our own.
Bytes zlibRawDeflate(ByteView data, int level, int memoryLevel = 8);
// None when zlib does not reach the end of a valid stream.
std::optional<Bytes> zlibRawInflate(ByteView data);

}  // namespace qv::preview::testing
