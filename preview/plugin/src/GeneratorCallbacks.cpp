// The four generator slots: previews are made, thumbnails are not, and cancellation has
// nothing to stop (each preview runs to its end synchronously).
#include <exception>
#include <memory>

#include "GeneratorEntryPoints.h"
#include "PreviewPipeline.h"

extern "C" {

OSStatus GeneratePreviewForURL(void*, QLPreviewRequestRef preview, CFURLRef url, CFStringRef, CFDictionaryRef) {
    qv::previewservice::CFDataRef html;
    // Nothing may escape into the service that called: a report of a few megabytes can unpack
    // to more memory than there is, and that report simply has no preview.
    try {
        // Only a local file URL whose path decodes cleanly names a report.
        if (const auto path = url != nullptr ? url->filePath() : std::nullopt) {
            if (auto bytes = qv::preview::makeHTMLPreview(*path)) {
                html = std::make_shared<const qv::core::Data>(std::move(*bytes));
            }
        }
    } catch (const std::exception&) {
        html = nullptr;
    }
    // Handed over whatever came of it: no data tells the service there is no preview.
    qv::previewservice::QLPreviewRequestSetDataRepresentation(preview, std::move(html), qv::previewservice::kUTTypeHTML,
                                                              nullptr);
    return 0;
}

void CancelPreviewGeneration(void*, QLPreviewRequestRef) {}

OSStatus GenerateThumbnailForURL(void*, QLThumbnailRequestRef, CFURLRef, CFStringRef, CFDictionaryRef, CGSize) {
    return 0;
}

void CancelThumbnailGeneration(void*, QLThumbnailRequestRef) {}

}  // extern "C"
