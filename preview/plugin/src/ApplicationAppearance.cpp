/*
 * Answers which appearance to use and which icon the host has, from platform preferences and the
 * main bundle. When a lookup yields nothing, the names fall back to "Aqua" and the icon to an
 * empty image.
 */
#include "ApplicationAppearance.h"

#include "qv/core/Bundle.h"
#include "qv/previewservice/Preferences.h"

namespace qv::preview {
namespace {

constexpr std::size_t kAppearancePrefixLength = 16;

}  // namespace

std::string appearanceNameQL() {
    if (previewservice::NSAppKitVersionNumber < previewservice::NSAppKitVersionNumberWithDarkAppearance) return "Aqua";
    const auto style =
        previewservice::CFPreferencesCopyAppValue("AppleInterfaceStyle", previewservice::kCFPreferencesAnyApplication);
    if (!style) return "Aqua";
    return style->starts_with("Dark") ? "DarkAqua" : "Aqua";
}

std::string appearanceName() {
    std::string name = previewservice::NSApplicationEffectiveAppearanceName().value_or("");
    // "NSAppearanceNameDarkAqua" becomes "DarkAqua"; a name of 16 characters or fewer is kept
    // whole.
    if (name.size() > kAppearancePrefixLength) name.erase(0, kAppearancePrefixLength);
    return name.empty() ? "Aqua" : name;
}

previewservice::NSImage applicationIcon() {
    const auto bundle = core::Bundle::mainBundle();
    return bundle ? previewservice::NSWorkspaceIconForFile(bundle->bundlePath()) : previewservice::NSImage{};
}

}  // namespace qv::preview
