#pragma once

// Previews of reports, made in this process the way the preview service makes them: the
// Varnick4QL bundle beside the application's bundle is loaded once, and each preview is the HTML
// its generator hands back. The generator reads the desktop's light or dark preference, which
// is also what the application's appearance follows. Main thread only.

#include <string>

#include "qv/core/Error.h"

namespace qv::app {

// The preview's HTML, or why there is none (a sentence for an alert).
core::Result<std::string> reportPreviewHTML(const std::string& reportPath);

}  // namespace qv::app
