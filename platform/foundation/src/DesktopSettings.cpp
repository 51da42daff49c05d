/*
 * Reads the desktop's color scheme and accent color from GSettings, with an override for each that
 * wins while it is set. A getter checks its override under a lock, then reads the shared settings
 * object if the schema has the key. No value means that the desktop does not offer the setting or
 * gives a text that is not accepted here.
 */
#include "qv/foundation/DesktopSettings.h"

#include <mutex>
#include <string_view>

#include "qv/glib/GPointer.h"

namespace qv::foundation {
namespace {

constexpr const char* interfaceSchema = "org.gnome.desktop.interface";
constexpr const char* colorSchemeKey = "color-scheme";
constexpr const char* accentColorKey = "accent-color";

// The lock guards both overrides, as getters and setters may run on different threads. An empty
// optional means that the desktop's own value is used.
struct Overrides {
    std::mutex lock;
    std::optional<DesktopColorScheme> scheme;
    std::optional<std::string> accent;
};

// A local static is built on the first call, and the language makes that first call thread-safe.
Overrides& overrides() {
    static Overrides shared;
    return shared;
}

// The settings object is made once: the schema lookup is the costly part, and a read through
// it sees the current value every time. Older desktops lack keys, so each is looked up first:
// reading a key the schema does not have aborts.
struct InterfaceSettings {
    glib::GObjectPtr<GSettings> settings;
    bool hasColorScheme = false;
    bool hasAccentColor = false;
};

const InterfaceSettings& interfaceSettings() {
    // The lambda runs once, so a failed lookup is kept as well: a schema installed later is not
    // noticed by this process.
    static const InterfaceSettings shared = [] {
        InterfaceSettings made;
        GSettingsSchemaSource* source = g_settings_schema_source_get_default();
        // The early returns leave settings null and both flags false, which readString() turns
        // into no value.
        if (source == nullptr) return made;
        // Looked up first: creating settings for a schema that is not installed aborts.
        const glib::GUniquePtr<GSettingsSchema> schema(g_settings_schema_source_lookup(source, interfaceSchema, TRUE));
        if (!schema) return made;
        made.hasColorScheme = g_settings_schema_has_key(schema.get(), colorSchemeKey);
        made.hasAccentColor = g_settings_schema_has_key(schema.get(), accentColorKey);
        // With neither key present there is nothing to read, so no settings object is made. The
        // new object holds its own reference to the schema, so releasing the local one is fine.
        if (made.hasColorScheme || made.hasAccentColor) {
            made.settings.reset(g_settings_new_full(schema.get(), nullptr, nullptr));
        }
        return made;
    }();
    return shared;
}

// The caller passes the flag that belongs to key. It must match, because GLib aborts the program
// on a key outside the schema.
std::optional<std::string> readString(bool present, const char* key) {
    const InterfaceSettings& shared = interfaceSettings();
    if (!present || !shared.settings) return std::nullopt;
    const glib::GUniquePtr<gchar> value(g_settings_get_string(shared.settings.get(), key));
    return std::string(value ? value.get() : "");
}

}  // namespace

std::optional<DesktopColorScheme> desktopColorScheme() {
    {
        // The inner block releases the lock before GSettings is touched, so a slow first schema
        // lookup does not hold up the override setters.
        Overrides& shared = overrides();
        std::lock_guard hold(shared.lock);
        if (shared.scheme) return shared.scheme;
    }
    const auto text = readString(interfaceSettings().hasColorScheme, colorSchemeKey);
    if (!text) return std::nullopt;
    if (*text == "prefer-dark") return DesktopColorScheme::PreferDark;
    if (*text == "prefer-light") return DesktopColorScheme::PreferLight;
    if (*text == "default") return DesktopColorScheme::Default;
    // A text outside the three known ones counts as no answer and is not mapped to Default.
    return std::nullopt;
}

// Passing no value removes the override, and the next read goes back to the desktop.
void setDesktopColorSchemeOverride(std::optional<DesktopColorScheme> scheme) {
    Overrides& shared = overrides();
    std::lock_guard hold(shared.lock);
    shared.scheme = scheme;
}

std::optional<std::string> desktopAccentColor() {
    {
        Overrides& shared = overrides();
        std::lock_guard hold(shared.lock);
        if (shared.accent) return shared.accent;
    }
    auto color = readString(interfaceSettings().hasAccentColor, accentColorKey);
    // An empty text from the desktop is reported as no accent color. An override is returned as
    // given, without this check.
    if (color && color->empty()) return std::nullopt;
    return color;
}

void setDesktopAccentColorOverride(std::optional<std::string> color) {
    Overrides& shared = overrides();
    std::lock_guard hold(shared.lock);
    shared.accent = std::move(color);
}

}  // namespace qv::foundation
