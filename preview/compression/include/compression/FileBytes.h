#pragma once

#include <filesystem>
#include <optional>

#include "compression/ByteBuffer.h"

namespace qv::preview {

// The whole file at path read into memory, or none with errno saying why (a directory gives
// EISDIR). Files without a size, such as pipes, are read to their end all the same.
std::optional<Bytes> readFileBytes(const std::filesystem::path& path);

}  // namespace qv::preview
