#pragma once

#include <optional>

#include "compression/ByteBuffer.h"
#include "compression/QVCRC32.h"

namespace qv::preview {

// Whole-buffer packing and unpacking over QVZipData. Each returns a new buffer, or none on
// failure. A checksum, when given, receives every uncompressed byte in order.

// The raw deflate stream (RFC 1951) of data.
std::optional<Bytes> zip(ByteView data);
std::optional<Bytes> performZip(ByteView data, QVCRC32* checksum);

// A gzip file (RFC 1952) holding data: fixed 10-byte header, raw deflate body, CRC-32 and
// length trailer.
std::optional<Bytes> gzip(ByteView data);

// What a raw deflate stream expands to. Empty input gives an empty buffer; corrupt or
// truncated deflate data gives none. Bytes after the end of the stream are ignored.
std::optional<Bytes> unzip(ByteView data);
std::optional<Bytes> performUnzip(ByteView data, QVCRC32* checksum);

// The contents of a single gzip member, checked against its header and trailer; none for
// anything that is not a well-formed, intact gzip member.
std::optional<Bytes> ungzip(ByteView data);

}  // namespace qv::preview
