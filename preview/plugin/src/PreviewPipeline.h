#pragma once

#include <filesystem>
#include <optional>

#include "compression/ByteBuffer.h"

namespace qv::preview {

// The HTML preview of the gzip-compressed report at path, made with the plug-in's "html"
// stylesheet; none when any step fails (unreadable file, not gzip, damaged, not well-formed
// XML, no stylesheet, failed transformation). Nothing is reported: the preview is simply absent.
std::optional<Bytes> makeHTMLPreview(const std::filesystem::path& report);

}  // namespace qv::preview
