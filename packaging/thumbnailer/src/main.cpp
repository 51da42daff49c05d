// qv-report-thumbnailer [--bundle DIR] -s SIZE REPORT OUTPUT
// The freedesktop thumbnailer of diagnostics reports: writes a SIZE × SIZE PNG of the top of
// the report's preview page to OUTPUT. Exit 0 when written, 1 when the report gives no
// thumbnail (no preview, no display to render on), 2 for a usage error, 3 when the preview
// plug-in bundle cannot be used. OUTPUT exists only after success.
#include <unistd.h>

#include <iostream>
#include <span>

#include "PageSnapshot.h"
#include "ReportPreview.h"
#include "ThumbnailRequest.h"
#include "qv/ui/Image.h"

namespace {

using namespace qv::thumbnailer;

enum ExitStatus { ThumbnailWritten = 0, NoThumbnail = 1, UsageError = 2, BundleError = 3 };

constexpr const char* kUsage = "usage: qv-report-thumbnailer [--bundle DIR] -s SIZE REPORT OUTPUT\n";

int report(const qv::core::Error& error) {
    std::cerr << "qv-report-thumbnailer: " << error.text() << "\n";
    return error.domain() == ThumbnailerErrorDomain ? NoThumbnail : BundleError;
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
    const auto page = snapshotPage(*html);
    if (!page) return report(page.error());

    const double edge = request->size;
    qv::ui::ImageCanvas canvas({edge, edge});
    canvas.draw(*page, {0, 0, edge, edge});
    const auto written = canvas.image().writePNG(request->outputPath.string());
    if (!written) {
        ::unlink(request->outputPath.c_str());
        std::cerr << "qv-report-thumbnailer: " << written.error().text() << "\n";
        return NoThumbnail;
    }
    return ThumbnailWritten;
}
