// qv-report-thumbnailer [--bundle DIR] -s SIZE REPORT OUTPUT
// The freedesktop thumbnailer of diagnostics reports: writes a SIZE × SIZE PNG of the report's
// preview page to OUTPUT: the top of the page as the web engine draws it where a display can be
// opened, else (or when the engine fails) a summary card of the page's text: file managers may
// run thumbnailers in a sandbox without a display. Exit 0 when written, 1 when the report gives no preview, 2 for a
// usage error, 3 when the preview plug-in bundle cannot be used. OUTPUT exists only after success.
// The web engine and the window toolkit live in a module of their own, loaded only when a display
// is named, so a run without one loads neither.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <span>
#include <string>

#include "PageModule.h"
#include "PreviewText.h"
#include "ReportPreview.h"
#include "SummaryCard.h"
#include "ThumbnailRequest.h"

namespace {

using namespace qv::thumbnailer;

enum ExitStatus { ThumbnailWritten = 0, NoThumbnail = 1, UsageError = 2, BundleError = 3 };

constexpr const char* kUsage = "usage: qv-report-thumbnailer [--bundle DIR] -s SIZE REPORT OUTPUT\n";

int report(const qv::core::Error& error) {
    std::cerr << "qv-report-thumbnailer: " << error.text() << "\n";
    return error.domain() == ThumbnailerErrorDomain ? NoThumbnail : BundleError;
}

bool displayNamed() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return true;
    }
    return false;
}

// The page renderer installed beside this program.
std::filesystem::path installedPageModule() {
    std::error_code failed;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", failed);
    return (program.parent_path() / QV_THUMBNAILER_PAGE_MODULE_FROM_BINDIR).lexically_normal();
}

// The top of the page as the web engine draws it, written by the page module; false (and why on
// standard error) when the module cannot be loaded or cannot draw the page.
bool writePageThumbnail(const std::string& html, int size, const std::filesystem::path& output) {
    const auto module = installedPageModule();
    // Never unloaded: the toolkit and the engine keep threads and handlers until exit.
    void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::cerr << "qv-report-thumbnailer: " << ::dlerror() << "; drawing a summary card\n";
        return false;
    }
    const auto writePage = reinterpret_cast<QVThumbnailerWritePage>(::dlsym(handle, QV_THUMBNAILER_PAGE_ENTRY));
    if (!writePage) {
        std::cerr << "qv-report-thumbnailer: " << module.string() << " has no page renderer; drawing a summary card\n";
        return false;
    }
    char reason[512] = "";
    if (writePage(html.data(), html.size(), size, output.c_str(), reason, sizeof reason) != 0) {
        std::cerr << "qv-report-thumbnailer: " << reason << "; drawing a summary card\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const auto request = parseThumbnailRequest(std::span<char* const>(argv, argc));
    if (!request) {
        std::cerr << kUsage;
        return UsageError;
    }
    const auto html = reportPreviewHTML(request->bundlePath.value_or(installedPreviewBundle()), request->reportPath);
    if (!html) return report(html.error());
    // Where the engine cannot draw (no display, or its processes cannot start, as in a
    // sandbox), the card still shows the report.
    if (displayNamed() && writePageThumbnail(*html, request->size, request->outputPath)) return ThumbnailWritten;
    const auto written = writeSummaryCard(previewTextBlocks(*html, kCardBlocks), request->size, request->outputPath);
    if (!written) {
        ::unlink(request->outputPath.c_str());
        std::cerr << "qv-report-thumbnailer: " << written.error().text() << "\n";
        return NoThumbnail;
    }
    return ThumbnailWritten;
}
