/*
 * Works out a likely reason for a missing preview by looking at the file itself. The checks go
 * from the plainest cause to the least certain, and each returns at once, so the last sentence is
 * reached only by a file that starts like gzip and is long enough to be one.
 */
#include "ReportDiagnosis.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace qv::previewservice {
namespace {

// The shortest gzip member: 10 header bytes and an 8-byte trailer.
constexpr std::streamsize kShortestGzip = 18;

}  // namespace

std::string explainMissingPreview(const std::filesystem::path& report) {
    const std::string name = report.string();
    std::error_code error;
    // The overloads with an error code don't throw; a path that can't be examined counts as false
    // and is reported as missing.
    if (!std::filesystem::exists(report, error)) return name + ": no such file";
    if (std::filesystem::is_directory(report, error)) return name + ": is a directory, not a report";
    std::ifstream in(report, std::ios::binary);
    if (!in) return name + ": cannot be read (" + std::strerror(errno) + ")";
    std::array<char, kShortestGzip> head{};
    in.read(head.data(), head.size());
    const auto length = in.gcount();
    // The casts matter where char is signed: 0x8B would then read as -117 and never match. The
    // length test keeps the zero fill of head from being taken for file content.
    const bool gzipMagic =
        length >= 2 && static_cast<unsigned char>(head[0]) == 0x1F && static_cast<unsigned char>(head[1]) == 0x8B;
    if (!gzipMagic) {
        // A UTF-8 byte order mark may stand before the '<'.
        const bool looksLikeXML =
            length > 0 && (head[0] == '<' || std::string_view(head.data(), length).starts_with("\xEF\xBB\xBF<"));
        return name + (looksLikeXML ? ": is plain XML; reports are read only gzip-compressed"
                                    : ": is not gzip-compressed, so it is not a report");
    }
    // The read stops at 18 bytes, so length is smaller only for a shorter file: 5 bytes starting
    // 1F 8B end here, while a single 1F was already turned away as not gzip.
    if (length < kShortestGzip) return name + ": is cut short (too small for gzip data)";
    return name + ": gave no preview: its compressed data is damaged, it does not hold a "
                  "well-formed report, or previewing it would take more memory or time than a "
                  "preview may";
}

}  // namespace qv::previewservice
