// Our compression code over files, for side-by-side timing with the standard tools:
//   preview_codec_tool ungzip IN OUT     (OUT "-" is standard output)
//   preview_codec_tool gzip IN OUT
//   preview_codec_tool crc32 IN          (prints the checksum and byte count)
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string_view>

#include "qv/compression/CRC32.h"
#include "qv/compression/DataCompression.h"
#include "qv/core/FileIO.h"

namespace {

qv::core::Result<void> writeOutput(const char* path, qv::core::ByteView bytes) {
    if (std::string_view(path) == "-") return qv::core::writeAll(STDOUT_FILENO, bytes);
    return qv::core::writeFile(path, bytes);
}

int usage(const char* program) {
    std::fprintf(stderr, "usage: %s ungzip|gzip IN OUT, or %s crc32 IN\n", program, program);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage(argv[0]);
    const std::string_view command = argv[1];
    const auto input = qv::core::readFile(argv[2]);
    if (!input) {
        std::fprintf(stderr, "%s\n", input.error().text().c_str());
        return 1;
    }
    if (command == "crc32") {
        qv::compression::CRC32 crc;
        crc.addData(*input);
        std::printf("%08x %u\n", crc.value(), crc.byteCount());
        return 0;
    }
    if (argc < 4 || (command != "ungzip" && command != "gzip")) return usage(argv[0]);
    const std::optional<qv::core::Data> output =
        command == "ungzip" ? qv::compression::ungzip(*input) : qv::compression::gzip(*input);
    if (!output) {
        std::fprintf(stderr, "%s: %s failed\n", argv[2], argv[1]);
        return 1;
    }
    const auto written = writeOutput(argv[3], *output);
    if (!written) std::fprintf(stderr, "%s\n", written.error().text().c_str());
    return written ? 0 : 1;
}
