#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "qv/core/Bytes.h"
#include "qv/core/Export.h"

namespace qv::core {

// Base64 text of data in lines of 64 characters separated by a line feed, with no line feed
// after the last line.
QV_CORE_EXPORT std::string b64(ByteView data);

// The bytes that Base64 text stands for. Characters outside the Base64 alphabet (line breaks,
// spaces) are ignored. None when the text is empty or does not decode (a length that is not a
// whole number of quads, or padding anywhere but at the end).
QV_CORE_EXPORT std::optional<Data> dataWithB64(std::string_view text);

}  // namespace qv::core
