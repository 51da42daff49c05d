#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "compression/ByteBuffer.h"

namespace qv::preview {

// Base64 text of data in lines of 64 characters separated by a line feed, with no line feed
// after the last line.
std::string b64(ByteView data);

// The bytes that Base64 text stands for. Characters outside the Base64 alphabet (line breaks,
// spaces) are ignored. None when the text is empty or does not decode (a length that is not a
// whole number of quads, or padding anywhere but at the end).
std::optional<Bytes> dataWithB64(std::string_view text);

}  // namespace qv::preview
