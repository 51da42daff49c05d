#pragma once

#include <filesystem>
#include <optional>

#include "compression/ByteBuffer.h"

namespace qv::preview {

// The whole file read into memory; none when it cannot be opened or read.
std::optional<Bytes> readWholeFile(const std::filesystem::path& path);

}  // namespace qv::preview
