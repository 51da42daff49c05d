#pragma once

#include <string>

#include "qv/core/Bytes.h"
#include "qv/core/Error.h"

namespace qv::preview {

// The HTML preview of the gzip-compressed report at path, made with the plug-in's "html"
// stylesheet, or the error of the step that failed (unreadable file, not gzip or damaged, not
// a well-formed XML document, past the markup, entity or resource limits for reports, no
// stylesheet, failed transformation). The generator reports nothing: the preview is simply
// absent.
core::Result<core::Data> makeHTMLPreview(const std::string& report);

}  // namespace qv::preview
