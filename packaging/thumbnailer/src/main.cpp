// qv-report-thumbnailer [--bundle DIR] -s SIZE REPORT OUTPUT
// The freedesktop thumbnailer of diagnostics reports: writes a SIZE × SIZE PNG of the report's
// preview page to OUTPUT: the top of the page as the web engine draws it where a display can be
// opened, else (or when the engine fails) a summary card of the page's text: file managers may
// run thumbnailers in a sandbox without a display. Exit 0 when written, 1 when the report gives no preview, 2 for a
// usage error, 3 when the preview plug-in bundle cannot be used. OUTPUT exists only after success.
#include <unistd.h>

#include <iostream>
#include <optional>
#include <span>

#include "PageSnapshot.h"
#include "PreviewText.h"
#include "ReportPreview.h"
#include "SummaryCard.h"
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

// The top of the page as the web engine draws it, scaled to size × size.
qv::core::Result<qv::ui::Image> pageThumbnail(const std::string& html, int size) {
    const auto page = snapshotPage(html);
    if (!page) return qv::core::failure(page.error());
    const double edge = size;
    qv::ui::ImageCanvas canvas({edge, edge});
    canvas.draw(*page, {0, 0, edge, edge});
    return canvas.image();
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
    std::optional<qv::ui::Image> thumbnail;
    if (canRenderPages()) {
        if (auto page = pageThumbnail(*html, request->size)) {
            thumbnail = std::move(*page);
        } else {
            std::cerr << "qv-report-thumbnailer: " << page.error().text() << "; drawing a summary card\n";
        }
    }
    if (!thumbnail) thumbnail = drawSummaryCard(previewTextBlocks(*html, kCardBlocks), request->size);
    const auto written = thumbnail->writePNG(request->outputPath.string());
    if (!written) {
        ::unlink(request->outputPath.c_str());
        std::cerr << "qv-report-thumbnailer: " << written.error().text() << "\n";
        return NoThumbnail;
    }
    return ThumbnailWritten;
}
