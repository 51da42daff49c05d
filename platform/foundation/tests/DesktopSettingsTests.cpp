/*
 * Tests the overrides that can replace the desktop's colour scheme and accent colour. They are
 * process-wide state: a set value is returned by the readers until nullopt clears it. The tests
 * therefore run through a fixture that clears both, and the last one reads and writes them from
 * several threads at once.
 */
#include "qv/foundation/DesktopSettings.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace qv::foundation {
namespace {

class DesktopSettingsTest : public ::testing::Test {
protected:
    // Runs after a failed test too, so an override can't leak into the next one.
    void TearDown() override {
        setDesktopColorSchemeOverride(std::nullopt);
        setDesktopAccentColorOverride(std::nullopt);
    }
};

TEST_F(DesktopSettingsTest, OverridesWinAndClearingThemGoesBackToTheDesktop) {
    // Read before an override is set, to have the desktop's own answers to compare with at the
    // end.
    const auto desktopScheme = desktopColorScheme();
    const auto desktopAccent = desktopAccentColor();
    // Default is in the list because overriding with it must count as an override, unlike nullopt.
    for (const auto scheme :
         {DesktopColorScheme::PreferDark, DesktopColorScheme::PreferLight, DesktopColorScheme::Default}) {
        setDesktopColorSchemeOverride(scheme);
        EXPECT_EQ(desktopColorScheme(), scheme);
    }
    setDesktopAccentColorOverride("teal");
    EXPECT_EQ(desktopAccentColor(), "teal");
    setDesktopColorSchemeOverride(std::nullopt);
    setDesktopAccentColorOverride(std::nullopt);
    EXPECT_EQ(desktopColorScheme(), desktopScheme);
    EXPECT_EQ(desktopAccentColor(), desktopAccent);
}

// Readers on several threads while the override changes: a data race here shows under TSan.
TEST_F(DesktopSettingsTest, ReadsAndOverridesMayRaceSafely) {
    std::vector<std::thread> readers;
    for (int index = 0; index < 4; ++index) {
        readers.emplace_back([] {
            for (int round = 0; round < 200; ++round) {
                const auto scheme = desktopColorScheme();
                const auto accent = desktopAccentColor();
                (void)scheme;
                (void)accent;
            }
        });
    }
    for (int round = 0; round < 200; ++round) {
        setDesktopColorSchemeOverride(round % 2 ? DesktopColorScheme::PreferDark : DesktopColorScheme::PreferLight);
        setDesktopAccentColorOverride(round % 2 ? "blue" : "red");
    }
    for (auto& reader : readers) reader.join();
    // Round 199 is odd, so the final write is "blue".
    EXPECT_EQ(desktopAccentColor(), "blue");  // the last round's
}

}  // namespace
}  // namespace qv::foundation
