/*
 * Writes a finished scan as a gzip-packed XML report and lists the reports in a folder. saveReport
 * has reportXML build the whole document in memory, packs it, and then looks for a free file name.
 * Names from the file system pass through listedReportName and then the XML escaping, and those
 * that had to be spelt out get a marker attribute, by which readSavedScan knows to turn them back.
 * Listing goes by file name and type alone and does not look into the files.
 */
#include "ReportFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <memory>

#include "ReportNames.h"
#include "ReportNamespaces.h"
#include "qv/compression/DataCompression.h"
#include "qv/core/FileIO.h"
#include "qv/core/UUID.h"
#include "Localized.h"

namespace qv::app {
namespace {

constexpr const char* ErrorDomain = "qv.app.ReportFile";

// Works one character at a time, so an ampersand it has written is not escaped again. Tab and line
// breaks become character references because an XML parser turns the raw characters in an
// attribute into spaces: a name with a tab in it would come back with a space. The single quote
// can stay, as attributes are written in double quotes.
std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\t':
                out += "&#9;";
                break;
            case '\n':
                out += "&#10;";
                break;
            case '\r':
                out += "&#13;";
                break;
            default:
                // Names reach here in a form XML can carry (escaped where they are not).
                out += c;
        }
    }
    return out;
}

// A file-system name as text: as it is when XML can carry it, else its escaped form (which reads
// as the name with its odd bytes spelt out).
std::string text(std::string_view raw) { return escaped(listedReportName(raw)); }

// The name attribute of an element, with the marker when the name is in its escaped form.
std::string nameAttribute(const char* attribute, std::string_view raw) {
    // The same test decides the form in listedReportName, so the marker and the text agree.
    const bool plain = ::report_vocabulary::xmlCarriesName(raw);
    return std::string(" ") + attribute + "=\"" + text(raw) + "\"" +
           (plain ? "" : std::string(" ") + ::report_vocabulary::kEscapedAttribute + "=\"true\"");
}

// Times are given in UTC. A format's result must fit 31 characters and the closing NUL; the
// default one takes 20.
std::string isoTime(std::chrono::system_clock::time_point time, const char* format = "%Y-%m-%dT%H:%M:%SZ") {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, format, &utc);
    return buffer;
}

}  // namespace

std::string listedReportName(std::string_view raw) {
    return ::report_vocabulary::xmlCarriesName(raw) ? std::string(raw) : ::report_vocabulary::escapedName(raw);
}

std::string reportXML(const ScanResult& scan) {
    std::string volume;
    struct statvfs figures {};
    // When the figures cannot be had, for instance because the root is gone, both attributes are
    // left out and the report is still made.
    if (::statvfs(scan.root.c_str(), &figures) == 0) {
        // Widened before multiplying, so the product is 64 bits wide: 2,000,000 units of 4096
        // bytes are 8,192,000,000 bytes, more than 32 bits hold. The free figure is what
        // unprivileged users may still fill.
        volume = " capacity-bytes=\"" + std::to_string(std::uint64_t(figures.f_blocks) * figures.f_frsize) +
                 "\" free-bytes=\"" + std::to_string(std::uint64_t(figures.f_bavail) * figures.f_frsize) + "\"";
    }
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    xml += std::string("<gd:report xmlns:gd=\"") + report_vocabulary::kGdNamespace + "\" xmlns:clearspace=\"" +
           report_vocabulary::kClearspaceNamespace +
           "\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" gd:version=\"1\">\n";
    xml += "  <gd:metadata>\n";
    xml += "    <dc:title>Storage scan of " + text(scan.root) + "</dc:title>\n";
    xml += "    <dc:date>" + isoTime(scan.finished) + "</dc:date>\n";
    // Without an identifier the report is written all the same, just lacking that element.
    if (const auto identifier = core::UUID::create()) {
        xml += "    <dc:identifier>urn:uuid:" + identifier->string() + "</dc:identifier>\n";
    }
    xml += "    <dc:subject>storage</dc:subject>\n";
    xml += "  </gd:metadata>\n";
    xml += "  <clearspace:storage>\n";
    xml += "    <clearspace:volume" + nameAttribute("mount", scan.root) + volume + ">\n";
    // The scan element is closed at once, so the folders follow it as siblings and not as
    // children.
    xml += "      <clearspace:scan" + nameAttribute("root", scan.root) + " started=\"" + isoTime(scan.started) +
           "\" finished=\"" + isoTime(scan.finished) + "\" cancelled=\"" + (scan.cancelled ? "true" : "false") +
           "\"/>\n";
    for (const auto& folder : scan.largest) {
        xml += "      <clearspace:folder" + nameAttribute("path", folder.path) + " blocks=\"" +
               std::to_string(folder.blocks) + "\"/>\n";
    }
    xml += "    </clearspace:volume>\n";
    xml += "  </clearspace:storage>\n";
    xml += "</gd:report>\n";
    return xml;
}

core::Result<std::string> saveReport(const ScanResult& scan, const std::string& folder) {
    const std::string xml = reportXML(scan);
    // Packed before a file is opened, so a failure here leaves nothing in the folder.
    const auto packed =
        compression::gzip(core::ByteView(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size()));
    if (!packed) return core::failure(ErrorDomain, 1, localized("The report could not be compressed."));
    // Year first and fixed width, so sorting by name in listReports puts reports of different
    // times in order of time. Two scans finished in the same second share a stem.
    const std::string stem = folder + "/Storage " + isoTime(scan.finished, "%Y-%m-%d %H.%M.%S");
    // The first try has no number, the second adds " 2" and the last " 100". Only a name already
    // taken leads to another try; other errors end the search at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = stem + (attempt ? " " + std::to_string(attempt + 1) : "") + ReportExtension;
        // O_EXCL: a report already there (or a link planted in its place) is never written over.
        auto file = core::openFile(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (!file && file.error().code() == EEXIST) continue;
        if (!file) return core::failure(file.error());
        if (auto written = core::writeAll(file->get(), *packed); !written) return core::failure(written.error());
        return path;
    }
    return core::failure(ErrorDomain, 2, localized("Too many reports of the same time already exist."));
}

core::Result<std::vector<std::string>> listReports(const std::string& folder) {
    // The directory is closed on each way out; a null pointer from a failed opendir is not passed
    // to closedir.
    std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(folder.c_str()), ::closedir);
    if (!directory) return core::failure(core::posixError(errno, localizedFormat("list %@", folder)));
    std::vector<std::string> names;
    const std::string_view extension = ReportExtension;
    while (const dirent* entry = ::readdir(directory.get())) {
        const std::string_view name = entry->d_name;
        // A name made of the extension alone is no report either.
        if (name.size() <= extension.size() || !name.ends_with(extension)) continue;
        // Only regular files (or links to them) are reports: a FIFO or a device under a report's
        // name is never offered, so picking one cannot hang or flood the preview. Looked at with
        // stat, which opens nothing.
        struct stat status {};
        // Flag 0 follows links, so a link counts by what it points to, and a dangling one fails
        // and is left out.
        if (::fstatat(::dirfd(directory.get()), entry->d_name, &status, 0) == 0 && S_ISREG(status.st_mode)) {
            names.emplace_back(name);
        }
    }
    // readdir gives names in no set order. A folder without reports gives an empty list, not a
    // failure.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace qv::app
