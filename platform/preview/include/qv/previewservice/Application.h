#pragma once

#include <optional>
#include <string>
#include <vector>

#include "qv/previewservice/Export.h"

namespace qv::previewservice {

// The application kit this service stands in for follows the desktop's light and dark
// schemes, so it reports a version that has the dark appearance.
QV_PREVIEW_SERVICE_EXPORT extern const double NSAppKitVersionNumber;
inline constexpr double NSAppKitVersionNumberWithDarkAppearance = 1671.0;

// The running application's effective appearance, in the platform's full form
// ("NSAppearanceNameAqua" or "NSAppearanceNameDarkAqua"), following the desktop scheme.
QV_PREVIEW_SERVICE_EXPORT std::optional<std::string> NSApplicationEffectiveAppearanceName();

// A file's icon as the desktop names it: themed icon names, most specific first.
struct QV_PREVIEW_SERVICE_EXPORT NSImage {
    std::vector<std::string> iconNames;
};
QV_PREVIEW_SERVICE_EXPORT NSImage NSWorkspaceIconForFile(const std::string& path);

}  // namespace qv::previewservice
