#pragma once

#include <filesystem>
#include <string>

namespace qv::previewservice {

// A plain sentence on why a report gave no preview, as far as the host can tell from the
// outside (generators report nothing by design).
std::string explainMissingPreview(const std::filesystem::path& report);

}  // namespace qv::previewservice
