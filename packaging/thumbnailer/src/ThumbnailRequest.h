#pragma once

// The thumbnailer's command line, as a freedesktop .thumbnailer entry runs it:
//   qv-report-thumbnailer [--bundle DIR] -s SIZE REPORT OUTPUT
// SIZE is the edge of the square thumbnail in pixels; REPORT and OUTPUT are paths taken as they
// are (after "--" even one starting with "-"). None for anything else.

#include <filesystem>
#include <optional>
#include <span>

namespace qv::thumbnailer {

struct ThumbnailRequest {
    int size = 0;
    std::filesystem::path reportPath;
    std::filesystem::path outputPath;
    // The preview plug-in bundle; none for the one installed beside the program.
    std::optional<std::filesystem::path> bundlePath;
};

inline constexpr int kMinimumSize = 16;
inline constexpr int kMaximumSize = 1024;

std::optional<ThumbnailRequest> parseThumbnailRequest(std::span<char* const> arguments);

}  // namespace qv::thumbnailer
