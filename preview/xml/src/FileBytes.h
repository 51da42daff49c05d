#pragma once

#include <optional>
#include <string>

#include "compression/ByteBuffer.h"

namespace qv::preview {

// The whole file at path, or none with errno describing the failure.
std::optional<Bytes> readFileBytes(const std::string& path);

}  // namespace qv::preview
