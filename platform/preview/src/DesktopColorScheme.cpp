#include <gio/gio.h>

#include <mutex>

#include "platform/preview/Preferences.h"

namespace qv::platform {
namespace {

constexpr const char* kInterfaceSchema = "org.gnome.desktop.interface";
constexpr const char* kColorSchemeKey = "color-scheme";

std::mutex overrideMutex;
std::optional<DesktopColorScheme> schemeOverride;

// The settings object is made once: the schema lookup is the costly part, and a read
// through it sees the current value every time.
GSettings* interfaceSettings() {
    static GSettings* settings = []() -> GSettings* {
        GSettingsSchemaSource* source = g_settings_schema_source_get_default();
        if (source == nullptr) return nullptr;
        // Looked up first: creating settings for a schema that is not installed aborts.
        GSettingsSchema* schema = g_settings_schema_source_lookup(source, kInterfaceSchema, TRUE);
        if (schema == nullptr) return nullptr;
        GSettings* made = nullptr;
        if (g_settings_schema_has_key(schema, kColorSchemeKey)) {
            made = g_settings_new_full(schema, nullptr, nullptr);
        }
        g_settings_schema_unref(schema);
        return made;
    }();
    return settings;
}

std::optional<DesktopColorScheme> readDesktopSetting() {
    GSettings* settings = interfaceSettings();
    if (settings == nullptr) return std::nullopt;
    gchar* value = g_settings_get_string(settings, kColorSchemeKey);
    const std::string_view text(value ? value : "");
    std::optional<DesktopColorScheme> scheme;
    if (text == "prefer-dark") {
        scheme = DesktopColorScheme::PreferDark;
    } else if (text == "prefer-light") {
        scheme = DesktopColorScheme::PreferLight;
    } else if (text == "default") {
        scheme = DesktopColorScheme::Default;
    }
    g_free(value);
    return scheme;
}

}  // namespace

std::optional<DesktopColorScheme> desktopColorScheme() {
    {
        std::lock_guard lock(overrideMutex);
        if (schemeOverride) return schemeOverride;
    }
    return readDesktopSetting();
}

void setDesktopColorSchemeOverride(std::optional<DesktopColorScheme> scheme) {
    std::lock_guard lock(overrideMutex);
    schemeOverride = scheme;
}

}  // namespace qv::platform
