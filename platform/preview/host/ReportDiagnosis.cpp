/*
 * Explains a missing preview in one sentence, judging by the path, by whether the file opens and
 * by its first 18 bytes. The first check that applies gives the answer, so each later one relies
 * on those before it. Nothing is decompressed, which is why the last message can only list
 * possible causes.
 */
#include "ReportDiagnosis.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "qv/core/RegularFile.h"

namespace qv::previewservice {
namespace {

// The shortest gzip member: 10 header bytes and an 8-byte trailer.
constexpr std::size_t kShortestGzip = 18;

}  // namespace

std::string explainMissingPreview(const std::filesystem::path& report) {
    const std::string name = report.string();
    std::error_code error;
    if (!std::filesystem::exists(report, error)) return name + ": no such file";
    if (std::filesystem::is_directory(report, error)) return name + ": is a directory, not a regular file";
    // Looked at the way the generator opens it: a FIFO or a device is never read, so that the
    // diagnosis cannot hang where the preview did not.
    const auto file = core::openRegularFile(name, UINT64_MAX);
    // Tested before the next line, which treats whatever other code remains as an errno value for
    // strerror.
    if (!file && file.error().code() == core::NotARegularFileCode) return name + ": not a regular file";
    if (!file) return name + ": cannot be read (" + std::strerror(static_cast<int>(file.error().code())) + ")";
    std::array<std::uint8_t, kShortestGzip> head{};
    std::size_t length = 0;
    // Asks for no more than the file holds: 5 bytes of a 5-byte file, 18 of a longer one.
    const auto read = core::readFileRange(*file, 0, std::min<std::uint64_t>(file->size, head.size()), head.size(),
                                          [&](core::ByteView chunk) {
                                              // Writing at the running length keeps the bytes in
                                              // order if they come in several chunks.
                                              std::copy(chunk.begin(), chunk.end(), head.begin() + length);
                                              length += chunk.size();
                                              return true;
                                          });
    if (!read) return name + ": cannot be read (" + read.error().text() + ")";
    const std::string_view text(reinterpret_cast<const char*>(head.data()), length);
    const bool gzipMagic = length >= 2 && head[0] == 0x1F && head[1] == 0x8B;
    if (!gzipMagic) {
        // XML may open with a UTF-8 byte order mark before its "<". An empty file has neither and
        // gets the second message.
        const bool looksLikeXML = length > 0 && (text[0] == '<' || text.starts_with("\xEF\xBB\xBF<"));
        return name + (looksLikeXML ? ": is plain XML; reports are read only gzip-compressed"
                                    : ": is not gzip-compressed, so it is not a report");
    }
    // Only files with the gzip magic get here: one of 10 bytes is called cut short, one of 18
    // falls through to the last message.
    if (length < kShortestGzip) return name + ": is cut short (too small for gzip data)";
    return name + ": gave no preview: its compressed data is damaged, it does not hold a "
                  "well-formed report, or previewing it would take more memory or time than a "
                  "preview may";
}

}  // namespace qv::previewservice
