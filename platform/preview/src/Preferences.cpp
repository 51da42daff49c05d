#include "platform/preview/Preferences.h"

namespace qv::platform {

const CFStringRef kCFPreferencesAnyApplication = "kCFPreferencesAnyApplication";

std::optional<std::string> CFPreferencesCopyAppValue(std::string_view key, CFStringRef applicationID) {
    if (applicationID == nullptr || std::string_view(applicationID) != kCFPreferencesAnyApplication) {
        return std::nullopt;
    }
    if (key == "AppleInterfaceStyle" && desktopColorScheme() == DesktopColorScheme::PreferDark) {
        return "Dark";
    }
    return std::nullopt;
}

}  // namespace qv::platform
