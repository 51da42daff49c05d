#include <gio/gio.h>
#include <gtest/gtest.h>

#include "platform/preview/Application.h"
#include "platform/preview/Preferences.h"

namespace qv::platform {
namespace {

std::optional<std::string> interfaceStyle() {
    return CFPreferencesCopyAppValue("AppleInterfaceStyle", kCFPreferencesAnyApplication);
}

class PreferencesTest : public ::testing::Test {
protected:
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
    for (const auto& c : cases) {
        setDesktopColorSchemeOverride(c.scheme);
        EXPECT_EQ(interfaceStyle(), c.style);
        EXPECT_EQ(NSApplicationEffectiveAppearanceName(), c.appearance);
    }
}

TEST_F(PreferencesTest, OnlyTheAnyApplicationInterfaceStyleIsAnswered) {
    setDesktopColorSchemeOverride(DesktopColorScheme::PreferDark);
    EXPECT_EQ(CFPreferencesCopyAppValue("AppleInterfaceStyle", "org.example.other"), std::nullopt);
    EXPECT_EQ(CFPreferencesCopyAppValue("AppleInterfaceStyle", nullptr), std::nullopt);
    EXPECT_EQ(CFPreferencesCopyAppValue("AppleLanguages", kCFPreferencesAnyApplication), std::nullopt);
}

// The desktop setting itself, written the way the desktop's settings panel writes it.
TEST_F(PreferencesTest, FollowsTheDesktopColorSchemeSetting) {
    GSettingsSchema* schema =
        g_settings_schema_source_lookup(g_settings_schema_source_get_default(), "org.gnome.desktop.interface", TRUE);
    if (schema == nullptr || !g_settings_schema_has_key(schema, "color-scheme")) {
        if (schema) g_settings_schema_unref(schema);
        GTEST_SKIP() << "the desktop interface schema is not installed";
    }
    GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);
    g_settings_schema_unref(schema);

    ASSERT_TRUE(g_settings_set_string(settings, "color-scheme", "prefer-dark"));
    EXPECT_EQ(desktopColorScheme(), DesktopColorScheme::PreferDark);
    EXPECT_EQ(interfaceStyle(), "Dark");

    ASSERT_TRUE(g_settings_set_string(settings, "color-scheme", "default"));
    EXPECT_EQ(desktopColorScheme(), DesktopColorScheme::Default);
    EXPECT_EQ(interfaceStyle(), std::nullopt);

    // A host's choice for its own run wins over the desktop.
    setDesktopColorSchemeOverride(DesktopColorScheme::PreferDark);
    EXPECT_EQ(interfaceStyle(), "Dark");
    g_object_unref(settings);
}

}  // namespace
}  // namespace qv::platform
