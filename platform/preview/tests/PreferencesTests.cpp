/*
 * Checks that the interface style preference and the application's appearance name follow the
 * desktop colour scheme. The scheme can come from an override set in the process or from the
 * desktop's own GSettings key, and the override wins. The fixture clears the override after each
 * test, since it would otherwise outlive the test that set it.
 */
#include <gtest/gtest.h>

#include "qv/foundation/DesktopSettings.h"
#include "qv/glib/GPointer.h"
#include "qv/previewservice/Application.h"
#include "qv/previewservice/Preferences.h"

namespace qv::previewservice {
namespace {

using foundation::DesktopColorScheme;
using foundation::desktopColorScheme;
using foundation::setDesktopColorSchemeOverride;

// Gives "Dark" or no value; a light scheme has no string of its own.
std::optional<std::string> interfaceStyle() {
    return CFPreferencesCopyAppValue("AppleInterfaceStyle", kCFPreferencesAnyApplication);
}

class PreferencesTest : public ::testing::Test {
protected:
    // Runs after a failed assertion or a skip as well. A PreferDark left behind would hide the
    // desktop setting from a later test that reads it.
    void TearDown() override { setDesktopColorSchemeOverride(std::nullopt); }
};

TEST_F(PreferencesTest, InterfaceStyleIsDarkOnlyWhenTheDesktopPrefersDark) {
    const struct {
        DesktopColorScheme scheme;
        std::optional<std::string> style;
        const char* appearance;
    } cases[] = {
        {DesktopColorScheme::PreferDark, "Dark", "NSAppearanceNameDarkAqua"},
        {DesktopColorScheme::PreferLight, std::nullopt, "NSAppearanceNameAqua"},
        {DesktopColorScheme::Default, std::nullopt, "NSAppearanceNameAqua"},
    };
    // PreferLight and Default are told apart as schemes but must look the same here: no style, and
    // the Aqua appearance.
    for (const auto& c : cases) {
        setDesktopColorSchemeOverride(c.scheme);
        EXPECT_EQ(interfaceStyle(), c.style);
        EXPECT_EQ(NSApplicationEffectiveAppearanceName(), c.appearance);
    }
}

TEST_F(PreferencesTest, OnlyTheAnyApplicationInterfaceStyleIsAnswered) {
    // With dark set, the style does have a value, so each empty answer below is due to the
    // application or the key asked for.
    setDesktopColorSchemeOverride(DesktopColorScheme::PreferDark);
    EXPECT_EQ(CFPreferencesCopyAppValue("AppleInterfaceStyle", "org.example.other"), std::nullopt);
    EXPECT_EQ(CFPreferencesCopyAppValue("AppleInterfaceStyle", nullptr), std::nullopt);
    EXPECT_EQ(CFPreferencesCopyAppValue("AppleLanguages", kCFPreferencesAnyApplication), std::nullopt);
}

// The desktop setting itself, written the way the desktop's settings panel writes it.
TEST_F(PreferencesTest, FollowsTheDesktopColorSchemeSetting) {
    const glib::GUniquePtr<GSettingsSchema> schema(
        g_settings_schema_source_lookup(g_settings_schema_source_get_default(), "org.gnome.desktop.interface", TRUE));
    // GLib aborts the process when a missing key is written, so the key is looked up before any
    // settings object is used.
    if (!schema || !g_settings_schema_has_key(schema.get(), "color-scheme")) {
        GTEST_SKIP() << "the desktop interface schema is not installed";
    }
    const glib::GObjectPtr<GSettings> owned(g_settings_new_full(schema.get(), nullptr, nullptr));
    GSettings* settings = owned.get();

    ASSERT_TRUE(g_settings_set_string(settings, "color-scheme", "prefer-dark"));
    EXPECT_EQ(desktopColorScheme(), DesktopColorScheme::PreferDark);
    EXPECT_EQ(interfaceStyle(), "Dark");

    ASSERT_TRUE(g_settings_set_string(settings, "color-scheme", "default"));
    EXPECT_EQ(desktopColorScheme(), DesktopColorScheme::Default);
    EXPECT_EQ(interfaceStyle(), std::nullopt);

    // A host's choice for its own run wins over the desktop.
    setDesktopColorSchemeOverride(DesktopColorScheme::PreferDark);
    // The desktop key still says "default", so this answer can only come from the override.
    EXPECT_EQ(interfaceStyle(), "Dark");
}

}  // namespace
}  // namespace qv::previewservice
