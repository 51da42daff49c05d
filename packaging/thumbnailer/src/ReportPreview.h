#pragma once

// A report's preview page made the way the preview service makes it: the plug-in bundle's
// generator loaded into this process and asked for the report's HTML, always in the light
// appearance (a thumbnail is cached once for every theme). Errors in the preview host's domain
// mean the bundle cannot be used; in ThumbnailerErrorDomain, that the report gave no preview.

#include <filesystem>
#include <string>

#include "qv/core/Error.h"

namespace qv::thumbnailer {

inline constexpr const char* ThumbnailerErrorDomain = "org.qv.report-thumbnailer";

// The plug-in bundle installed beside this program.
std::filesystem::path installedPreviewBundle();

core::Result<std::string> reportPreviewHTML(const std::filesystem::path& bundlePath,
                                            const std::filesystem::path& reportPath);

}  // namespace qv::thumbnailer
