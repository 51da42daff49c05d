/*
 * Answers one preference from the desktop colour scheme and gives nothing for other keys or
 * applications.
 */
#include "qv/previewservice/Preferences.h"

#include "qv/foundation/DesktopSettings.h"

namespace qv::previewservice {

const CFStringRef kCFPreferencesAnyApplication = "kCFPreferencesAnyApplication";

std::optional<std::string> CFPreferencesCopyAppValue(std::string_view key, CFStringRef applicationID) {
    // The null test comes first because a string_view cannot be built from null; the names are
    // compared by text, not by address.
    if (applicationID == nullptr || std::string_view(applicationID) != kCFPreferencesAnyApplication) {
        return std::nullopt;
    }
    if (key == "AppleInterfaceStyle" &&
        foundation::desktopColorScheme() == foundation::DesktopColorScheme::PreferDark) {
        return "Dark";
    }
    return std::nullopt;
}

}  // namespace qv::previewservice
