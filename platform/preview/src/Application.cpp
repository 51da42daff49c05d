#include "platform/preview/Application.h"

#include <gio/gio.h>

#include <system_error>

#include "platform/preview/Preferences.h"

namespace qv::platform {

const double NSAppKitVersionNumber = 2487.0;

std::optional<std::string> NSApplicationEffectiveAppearanceName() {
    const bool dark = desktopColorScheme() == DesktopColorScheme::PreferDark;
    return std::string("NSAppearanceName") + (dark ? "DarkAqua" : "Aqua");
}

std::filesystem::path mainBundlePath() {
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::filesystem::current_path(error);
    const auto directory = executable.parent_path();
    if (directory.parent_path().filename() == "Contents") return directory.parent_path().parent_path();
    return directory;
}

std::string mainBundleLocalizedString(std::string_view key, std::string_view value, std::string_view table) {
    return bundleLocalizedString(mainBundlePath(), key, value, table);
}

NSImage NSWorkspaceIconForFile(const std::filesystem::path& path) {
    NSImage image;
    GFile* file = g_file_new_for_path(path.c_str());
    GFileInfo* info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_ICON, G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
    if (info != nullptr) {
        GIcon* icon = g_file_info_get_icon(info);
        if (icon != nullptr && G_IS_THEMED_ICON(icon)) {
            for (const gchar* const* name = g_themed_icon_get_names(G_THEMED_ICON(icon)); *name; ++name) {
                image.iconNames.emplace_back(*name);
            }
        }
        g_object_unref(info);
    }
    g_object_unref(file);
    return image;
}

}  // namespace qv::platform
