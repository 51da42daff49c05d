#pragma once

#include "qv/core/Error.h"
#include "qv/core/Export.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "qv/core/Value.h"

namespace qv::core {

enum class PropertyListFormat { XML, Binary, OpenStep };

// Parses a property list in any of the three encodings, told apart by their
// first bytes: "bplist00" binary, "<?xml" / "<plist" / "<!DOCTYPE" XML (after
// an optional byte-order mark and white space), anything else the old text
// form. None on any failure, including empty input. All three are read here.
// XML: a <plist> root or a bare value; integers decimal or 0x hex (values up to
// 2^64 - 1 wrap into the signed range); reals including nan and inf; dates as
// YYYY-MM-DDTHH:MM:SSZ; data as Base64; the five predefined entities, numeric
// character references and CDATA; nothing is loaded from outside the text.
// The old text form: dictionaries, arrays, quoted and bare strings with \n \t
// \" \\ \Uxxxx and octal escapes, <hex> data, // and /* */ comments, and a top
// level of "key = value;" pairs.
// When format is given, it receives the encoding that was read.
QV_CORE_EXPORT std::optional<Value> readPropertyListData(std::span<const std::uint8_t> bytes,
                                                         PropertyListFormat* format = nullptr);
QV_CORE_EXPORT std::optional<Value> readPropertyListData(std::string_view bytes, PropertyListFormat* format = nullptr);

// Reads and parses a whole file. Fails with the read error (errno as the code), or with EINVAL
// when the file is empty or no property list.
QV_CORE_EXPORT Result<Value> readPropertyListFile(const std::string& path, PropertyListFormat* format = nullptr);

}  // namespace qv::core
