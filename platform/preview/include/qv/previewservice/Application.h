#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/preview/Export.h"

namespace qv::platform {

// The application kit this service stands in for follows the desktop's light and dark
// schemes, so it reports a version that has the dark appearance.
QV_PREVIEW_SERVICE_API extern const double NSAppKitVersionNumber;
inline constexpr double NSAppKitVersionNumberWithDarkAppearance = 1671.0;

// The running application's effective appearance, in the platform's full form
// ("NSAppearanceNameAqua" or "NSAppearanceNameDarkAqua"), following the desktop scheme.
QV_PREVIEW_SERVICE_API std::optional<std::string> NSApplicationEffectiveAppearanceName();

// The main bundle: the bundle directory around the running executable
// (X/Contents/<dir>/program gives X), else the executable's own directory.
QV_PREVIEW_SERVICE_API std::filesystem::path mainBundlePath();

// The bundle's string table TABLE (default "Localizable") for the user's languages
// (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), read from
// Contents/Resources/locale/<lang>/LC_MESSAGES/<TABLE>.mo. A missing entry gives VALUE,
// and the key itself when VALUE is empty.
QV_PREVIEW_SERVICE_API std::string bundleLocalizedString(const std::filesystem::path& bundle, std::string_view key,
                                                         std::string_view value, std::string_view table = {});
QV_PREVIEW_SERVICE_API std::string mainBundleLocalizedString(std::string_view key, std::string_view value,
                                                             std::string_view table = {});

// A file's icon as the desktop names it: themed icon names, most specific first.
struct QV_PREVIEW_SERVICE_API NSImage {
    std::vector<std::string> iconNames;
};
QV_PREVIEW_SERVICE_API NSImage NSWorkspaceIconForFile(const std::filesystem::path& path);

}  // namespace qv::platform
