/*
 * Answers two desktop questions afresh on each call, the appearance name from the colour scheme
 * and a file's icon names from GIO, and keeps no state between calls.
 */
#include "qv/previewservice/Application.h"

#include "qv/foundation/DesktopSettings.h"
#include "qv/glib/GPointer.h"

namespace qv::previewservice {

const double NSAppKitVersionNumber = 2487.0;

std::optional<std::string> NSApplicationEffectiveAppearanceName() {
    const bool dark = foundation::desktopColorScheme() == foundation::DesktopColorScheme::PreferDark;
    // Anything but PreferDark, a light or default scheme included, gives "NSAppearanceNameAqua".
    return std::string("NSAppearanceName") + (dark ? "DarkAqua" : "Aqua");
}

NSImage NSWorkspaceIconForFile(const std::string& path) {
    NSImage image;
    const glib::GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
    const glib::GObjectPtr<GFileInfo> info(
        g_file_query_info(file.get(), G_FILE_ATTRIBUTE_STANDARD_ICON, G_FILE_QUERY_INFO_NONE, nullptr, nullptr));
    // A path that cannot be queried, such as a missing file, yields an empty name list.
    if (!info) return image;
    GIcon* icon = g_file_info_get_icon(info.get());  // owned by info
    if (icon != nullptr && G_IS_THEMED_ICON(icon)) {
        for (const gchar* const* name = g_themed_icon_get_names(G_THEMED_ICON(icon)); *name; ++name) {
            image.iconNames.emplace_back(*name);
        }
    }
    return image;
}

}  // namespace qv::previewservice
