/*
 * Checks which appearance name goes with each desktop colour scheme and which icon the main bundle
 * gives, with an override standing in for the desktop's own setting.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ApplicationAppearance.h"
#include "qv/foundation/DesktopSettings.h"

namespace qv::preview {
namespace {

TEST(ApplicationAppearanceTest, NamesFollowTheDesktopScheme) {
    using foundation::DesktopColorScheme;
    const struct {
        DesktopColorScheme scheme;
        const char* name;
    } cases[] = {{DesktopColorScheme::PreferDark, "DarkAqua"},
                 {DesktopColorScheme::PreferLight, "Aqua"},
                 {DesktopColorScheme::Default, "Aqua"}};
    // Both functions must agree on the name; a desktop without a preference counts as light.
    for (const auto& c : cases) {
        foundation::setDesktopColorSchemeOverride(c.scheme);
        EXPECT_EQ(appearanceNameQL(), c.name);
        EXPECT_EQ(appearanceName(), c.name);
    }
    // An override left in place would reach later tests in the same process.
    foundation::setDesktopColorSchemeOverride(std::nullopt);
}

TEST(ApplicationAppearanceTest, TheIconIsTheMainBundlesFileIcon) {
    // An unbundled test program's main bundle is its folder.
    const auto names = applicationIcon().iconNames;
    EXPECT_NE(std::find(names.begin(), names.end(), "folder"), names.end());
}

}  // namespace
}  // namespace qv::preview
