#include "ApplicationAppearance.h"

#include "platform/preview/Preferences.h"

namespace qv::preview {
namespace {

constexpr std::size_t kAppearancePrefixLength = 16;

}  // namespace

std::string appearanceNameQL() {
    if (platform::NSAppKitVersionNumber < platform::NSAppKitVersionNumberWithDarkAppearance) return "Aqua";
    const auto style =
        platform::CFPreferencesCopyAppValue("AppleInterfaceStyle", platform::kCFPreferencesAnyApplication);
    if (!style) return "Aqua";
    return style->starts_with("Dark") ? "DarkAqua" : "Aqua";
}

std::string appearanceName() {
    std::string name = platform::NSApplicationEffectiveAppearanceName().value_or("");
    if (name.size() > kAppearancePrefixLength) name.erase(0, kAppearancePrefixLength);
    return name.empty() ? "Aqua" : name;
}

platform::NSImage applicationIcon() { return platform::NSWorkspaceIconForFile(platform::mainBundlePath()); }

}  // namespace qv::preview
