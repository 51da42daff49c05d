#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "qv/core/Bytes.h"
#include "testsupport/Files.h"

namespace qv::compression::testing {

// Reproducible report-like text (compressible); random bytes come from the shared helpers.
core::Data textBytes(std::size_t size);
// The shared helpers answer in core::Data already.
using qv::testsupport::bytesOf;
using qv::testsupport::randomBytes;

}  // namespace qv::compression::testing

namespace qv::compression::testing {

// A raw deflate stream that expands to `mebibytes` MiB of zeros, made in moments however large:
// one fully flushed 1 MiB segment (byte-aligned, referring to nothing before it) repeated,
// then an empty final block. About a thousandth of its expanded size.
core::Data zerosDeflateStream(std::size_t mebibytes);
// A gzip member around a raw deflate body whose trailer claims storedSize (and a zero CRC).
core::Data gzipMemberClaiming(core::ByteView body, std::uint32_t storedSize);

// A text made of pieces, each repeated so many times, in order.
struct RepeatedText {
    std::string_view text;
    std::size_t times = 1;
};
struct PackedText {
    core::Data file;       // a gzip member
    std::size_t size = 0;  // of the text it holds
};
// The text packed as a gzip member a window at a time, never held whole: a fixture of hundreds
// of megabytes costs the test its compressed size.
PackedText gzipRepeated(std::initializer_list<RepeatedText> pieces);

// Independent raw-deflate coding straight through zlib, as an oracle for our own.
core::Data zlibRawDeflate(core::ByteView data, int level, int memoryLevel = 8);
// None when zlib does not reach the end of a valid stream.
std::optional<core::Data> zlibRawInflate(core::ByteView data);

}  // namespace qv::compression::testing
