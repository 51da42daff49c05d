// Writes a large diagnostics report in the report vocabulary, for timing the preview pipeline:
//   preview_report_generator [--megabytes N] OUTPUT.xml
// Anything else (an unknown option, a second output, a bad size) is a usage error, status 2.
// The shape follows the sample reports (metadata, hardware, software, storage by folder,
// problems); sizes come from repeating the lists, with varied values so the file compresses
// like a real report rather than like one repeated line.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "ReportNamespaces.h"

namespace {

constexpr const char* kFolders[] = {"Documents", "Pictures",  "Videos",  "Music", "Projects",
                                    ".cache",    "Downloads", "Library", "src",   "build"};
constexpr const char* kSeverities[] = {"critical", "warning", "notice"};

struct Output {
    std::FILE* file;
    std::string buffer;
    std::uint64_t written = 0;
    void flushIfLarge() {
        if (buffer.size() < (1u << 20)) return;
        flush();
    }
    void flush() {
        std::fwrite(buffer.data(), 1, buffer.size(), file);
        written += buffer.size();
        buffer.clear();
    }
    std::uint64_t size() const { return written + buffer.size(); }
    void line(const std::string& text) {
        buffer += text;
        buffer += '\n';
        flushIfLarge();
    }
};

std::string number(std::uint64_t value) { return std::to_string(value); }

void writeHeader(Output& out) {
    out.line("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    out.line(std::string("<gd:report xmlns:gd=\"") + report_vocabulary::kGdNamespace + "\" xmlns:clearspace=\"" +
             report_vocabulary::kClearspaceNamespace +
             "\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" gd:version=\"1\">");
    out.line("  <gd:metadata>");
    out.line("    <dc:title>Diagnostics report for bench-host</dc:title>");
    out.line("    <dc:creator>Benchmark generator</dc:creator>");
    out.line("    <dc:date>2026-12-18T10:00:00Z</dc:date>");
    out.line("    <dc:identifier>urn:uuid:00000000-0000-4000-8000-000000000100</dc:identifier>");
    out.line("    <dc:language>en</dc:language>");
    out.line("    <dc:description>A very large generated report for timing the preview.</dc:description>");
    out.line("  </gd:metadata>");
    out.line("  <gd:hardware>");
    out.line("    <gd:computer name=\"bench-host\" model=\"Generated tower\" serial=\"GEN-0001\"/>");
    out.line("    <gd:processor cores=\"16\" threads=\"32\" frequency-mhz=\"3200\">16-core 3.2 GHz</gd:processor>");
    out.line("    <gd:memory total-bytes=\"68719476736\" used-bytes=\"34359738368\" swap-used-bytes=\"0\"/>");
    out.line("  </gd:hardware>");
}

void writeSoftware(Output& out, int applications) {
    out.line("  <gd:software>");
    out.line("    <gd:system name=\"Debian GNU/Linux\" version=\"12.8\" kernel=\"6.1.0-28-amd64\" "
             "architecture=\"x86_64\"/>");
    out.line("    <gd:applications>");
    for (int i = 0; i < applications; ++i) {
        out.line("      <gd:application name=\"Application " + number(i) + "\" version=\"" + number(i % 17) + "." +
                 number(i % 5) + "." + number(i % 31) + "\" running=\"" + (i % 3 ? "false" : "true") + "\"/>");
    }
    out.line("    </gd:applications>");
    out.line("  </gd:software>");
}

void writeStorage(Output& out, std::uint64_t untilSize) {
    out.line("  <clearspace:storage>");
    std::uint64_t folder = 0;
    for (int volume = 0; out.size() < untilSize; ++volume) {
        out.line("    <clearspace:volume mount=\"/srv/volume" + number(volume) + "\" device=\"/dev/sd" +
                 char('a' + volume % 26) + "1\" filesystem=\"ext4\" capacity-bytes=\"4000787030016\" free-bytes=\"" +
                 number(1000000000000ull + volume * 7919ull) + "\">");
        out.line("      <clearspace:scan root=\"/srv/volume" + number(volume) +
                 "\" started=\"2026-12-18T09:00:00Z\" finished=\"2026-12-18T09:40:00Z\" cancelled=\"false\"/>");
        for (int i = 0; i < 20000 && out.size() < untilSize; ++i, ++folder) {
            out.line("      <clearspace:folder path=\"/srv/volume" + number(volume) + "/home/user" +
                     number(folder % 97) + "/" + kFolders[folder % 10] + "/" + number(folder) + "\" blocks=\"" +
                     number((folder * 2654435761ull) % 400000000ull) + "\"/>");
        }
        out.line("    </clearspace:volume>");
    }
    out.line("  </clearspace:storage>");
}

void writeProblems(Output& out, std::uint64_t untilSize) {
    out.line("  <gd:problems>");
    for (std::uint64_t i = 0; out.size() < untilSize; ++i) {
        out.line("    <gd:problem id=\"problem-" + number(i) + "\" severity=\"" + kSeverities[i % 3] + "\">");
        out.line("      <gd:summary>Folder " + number(i) + " grows quickly</gd:summary>");
        out.line("      <gd:detail>The folder gained " + number(i % 900 + 100) +
                 " MB since the previous scan &amp; holds many small files.</gd:detail>");
        out.line("      <gd:advice>Move what you no longer use to the archive volume.</gd:advice>");
        out.line("    </gd:problem>");
    }
    out.line("  </gd:problems>");
}

struct Options {
    std::uint64_t megabytes = 100;
    const char* path = nullptr;
};

// A terabyte: far beyond any useful report, and small enough that the byte count cannot wrap.
constexpr std::uint64_t kMaximumMegabytes = 1000 * 1000;

// A report size from 1 to kMaximumMegabytes in plain decimal digits, or none.
std::optional<std::uint64_t> megabytesFrom(const char* text) {
    std::uint64_t value = 0;
    const char* end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, value);
    if (error != std::errc() || stop != end || value == 0 || value > kMaximumMegabytes) return std::nullopt;
    return value;
}

// None for anything but [--megabytes N] OUTPUT: an unknown option must never be taken for
// the output file (--help would otherwise receive a 100 MB report).
std::optional<Options> parseArguments(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (std::strcmp(argument, "--megabytes") == 0) {
            const std::optional<std::uint64_t> megabytes = i + 1 < argc ? megabytesFrom(argv[++i]) : std::nullopt;
            if (!megabytes) return std::nullopt;
            options.megabytes = *megabytes;
        } else if (argument[0] == '-' || options.path != nullptr) {
            return std::nullopt;
        } else {
            options.path = argument;
        }
    }
    if (options.path == nullptr) return std::nullopt;
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = parseArguments(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: %s [--megabytes N] OUTPUT.xml\n", argv[0]);
        return 2;
    }
    std::FILE* file = std::fopen(options->path, "wb");
    if (file == nullptr) {
        std::perror(options->path);
        return 1;
    }
    const std::uint64_t target = options->megabytes * 1000 * 1000;
    Output out{file, {}};
    writeHeader(out);
    writeSoftware(out, 2000);
    writeStorage(out, target * 8 / 10);  // most of a real large report is the folder list
    writeProblems(out, target);
    out.line("</gd:report>");
    out.flush();
    // A full disk shows in the stream's error flag, which fclose alone does not report.
    const bool written = std::ferror(file) == 0;
    const bool ok = std::fclose(file) == 0 && written;
    return ok ? 0 : 1;
}
