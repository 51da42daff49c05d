/*
 * Finds the plug-in bundle, loads its generator and returns the HTML it makes for a report. Errors
 * from opening the bundle, loading the host or generating are passed on unchanged, since the
 * caller chooses its exit status by their domain; the failures raised here carry
 * ThumbnailerErrorDomain.
 */
#include "ReportPreview.h"

#include "GeneratorBundle.h"
#include "GeneratorHost.h"
#include "ReportDiagnosis.h"
#include "qv/foundation/DesktopSettings.h"
#include "qv/foundation/URL.h"

namespace qv::thumbnailer {
namespace {

using previewservice::GeneratorBundle;
using previewservice::GeneratorHost;

// Offered when the bundle registers no document type of its own, as the preview host does.
constexpr const char* kFallbackContentType = "public.data";

}  // namespace

std::filesystem::path installedPreviewBundle() {
    std::error_code failed;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", failed);
    // Folds any ".." by text alone, without looking at the disk; whether the bundle exists shows
    // only when it is opened.
    return (program.parent_path() / QV_THUMBNAILER_BUNDLE_FROM_BINDIR).lexically_normal();
}

core::Result<std::string> reportPreviewHTML(const std::filesystem::path& bundlePath,
                                            const std::filesystem::path& reportPath) {
    // Set before the generator is loaded, so that loading and generating both run under it.
    foundation::setDesktopColorSchemeOverride(foundation::DesktopColorScheme::PreferLight);
    const auto bundle = GeneratorBundle::open(bundlePath);
    if (!bundle) return core::failure(bundle.error());
    const auto host = GeneratorHost::load(*bundle);
    if (!host) return core::failure(host.error());

    std::error_code failed;
    // A relative report path is resolved against the working directory; failure is checked
    // together with the URL below.
    const auto absolute = std::filesystem::absolute(reportPath, failed);
    const auto url = foundation::URL::fileURLWithPath(absolute.string());
    if (failed || !url.filePath()) {
        return core::failure(ThumbnailerErrorDomain, 1, reportPath.string() + ": not a usable file path");
    }
    const std::string contentType = bundle->contentTypes.empty() ? kFallbackContentType : bundle->contentTypes.front();
    const auto generated = host->generatePreview(url, contentType.c_str());
    if (!generated) return core::failure(generated.error());
    const auto& request = *generated;
    // A generator can succeed and still give nothing, so data and an HTML type are both required
    // before the result counts as a preview.
    if (!request.data() || !request.contentType() || *request.contentType() != previewservice::kUTTypeHTML) {
        return core::failure(ThumbnailerErrorDomain, 1,
                             "no preview: " + previewservice::explainMissingPreview(reportPath));
    }
    const auto& html = *request.data();
    return std::string(reinterpret_cast<const char*>(html.data()), html.size());
}

}  // namespace qv::thumbnailer
