#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <optional>

#include "qv/core/Bytes.h"
#include "qv/compression/CRC32.h"

namespace qv::compression {

// Whole-buffer packing and unpacking over DeflateStream. Each returns a new buffer, or none on
// failure. A checksum, when given, receives every uncompressed byte in order.

// No ceiling on how far unpacking may expand its input.
inline constexpr std::size_t kUnlimitedSize = std::numeric_limits<std::size_t>::max();

// The raw deflate stream (RFC 1951) of data.
std::optional<core::Data> zip(core::ByteView data);
std::optional<core::Data> performZip(core::ByteView data, CRC32* checksum);

// A gzip file (RFC 1952) holding data: fixed 10-byte header, raw deflate body, CRC-32 and
// length trailer.
std::optional<core::Data> gzip(core::ByteView data);

// What a raw deflate stream expands to. Empty input gives an empty buffer; corrupt or
// truncated deflate data gives none. Bytes after the end of the stream are ignored.
// Expansion stops with none as soon as the output would pass maximumSize.
std::optional<core::Data> unzip(core::ByteView data, std::size_t maximumSize = kUnlimitedSize);
std::optional<core::Data> performUnzip(core::ByteView data, CRC32* checksum, std::size_t maximumSize = kUnlimitedSize);

// The contents of a single gzip member, checked against its header and trailer; none for
// anything that is not a well-formed, intact gzip member, and none (without expanding further
// or reserving more) once the contents would pass maximumSize.
std::optional<core::Data> ungzip(core::ByteView data, std::size_t maximumSize = kUnlimitedSize);

// Receives the unpacked bytes one window at a time, in order; false stops the unpacking.
using UnpackedBytesConsumer = std::function<bool(core::ByteView window)>;
// ungzip handing the contents on as they are unpacked, so that no one holds them whole: true
// when the member is intact and consume took every window. consume sees the bytes before the
// trailer is checked, so what it builds from them counts only once this returns true.
bool ungzip(core::ByteView data, std::size_t maximumSize, const UnpackedBytesConsumer& consume);

}  // namespace qv::compression
