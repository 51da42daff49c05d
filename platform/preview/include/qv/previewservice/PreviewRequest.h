#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "qv/core/Bytes.h"
#include "qv/previewservice/Export.h"

namespace qv::previewservice {

using CFStringRef = const char*;
// Byte buffers cross the generator boundary shared (the receiver retains, nothing is copied);
// null stands for "no data".
using CFDataRef = std::shared_ptr<const core::Data>;
// Property dictionaries are not used by this service; generators pass null.
using CFDictionaryRef = const void*;

// Content type of HTML previews: "public.html".
QV_PREVIEW_SERVICE_EXPORT extern const CFStringRef kUTTypeHTML;

// What a generator hands back for one preview. The service creates it, passes it to
// GeneratePreviewForURL and reads it afterwards.
class QV_PREVIEW_SERVICE_EXPORT QLPreviewRequest {
public:
    // Whether the generator made the hand-over call at all (with or without data).
    bool wasAnswered() const { return myAnswered; }
    const CFDataRef& data() const { return myData; }
    const std::optional<std::string>& contentType() const { return myContentType; }

    void setDataRepresentation(CFDataRef data, CFStringRef contentType);

private:
    bool myAnswered = false;
    CFDataRef myData;
    std::optional<std::string> myContentType;
};

// The thumbnail counterpart; a generator that makes no thumbnails leaves it untouched.
class QV_PREVIEW_SERVICE_EXPORT QLThumbnailRequest {
public:
    const CFDataRef& imageData() const { return myImageData; }
    void setImageData(CFDataRef data) { myImageData = std::move(data); }

private:
    CFDataRef myImageData;
};

using QLPreviewRequestRef = QLPreviewRequest*;
using QLThumbnailRequestRef = QLThumbnailRequest*;

QV_PREVIEW_SERVICE_EXPORT void QLPreviewRequestSetDataRepresentation(QLPreviewRequestRef preview, CFDataRef data,
                                                                     CFStringRef contentTypeUTI,
                                                                     CFDictionaryRef properties);
QV_PREVIEW_SERVICE_EXPORT void QLThumbnailRequestSetImageWithData(QLThumbnailRequestRef thumbnail, CFDataRef data,
                                                                  CFDictionaryRef properties);

}  // namespace qv::previewservice
