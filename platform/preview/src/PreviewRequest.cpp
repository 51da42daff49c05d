/*
 * Stores what a generator hands over in the request object it was given; the free functions ignore
 * a null request and the properties, and pass the shared buffer on by move.
 */
#include "qv/previewservice/PreviewRequest.h"

namespace qv::previewservice {

const CFStringRef kUTTypeHTML = "public.html";

// A later call replaces the earlier answer, and null data still counts as answered.
void QLPreviewRequest::setDataRepresentation(CFDataRef data, CFStringRef contentType) {
    myAnswered = true;
    myData = std::move(data);
    myContentType = contentType ? std::optional<std::string>(contentType) : std::nullopt;
}

void QLPreviewRequestSetDataRepresentation(QLPreviewRequestRef preview, CFDataRef data, CFStringRef contentTypeUTI,
                                           CFDictionaryRef) {
    if (preview != nullptr) preview->setDataRepresentation(std::move(data), contentTypeUTI);
}

void QLThumbnailRequestSetImageWithData(QLThumbnailRequestRef thumbnail, CFDataRef data, CFDictionaryRef) {
    if (thumbnail != nullptr) thumbnail->setImageData(std::move(data));
}

}  // namespace qv::previewservice
