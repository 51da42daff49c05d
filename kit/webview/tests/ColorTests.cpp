/*
 * Pins down the colour arithmetic and the choice of the accent colour by comparing CSS text or
 * whole colours. Components run from 0 to 1 and are scaled to 255 only when printed. The derived
 * colours are computed from an accent passed in, so they do not depend on the desktop; the last
 * test does change a desktop setting shared by the process and must put it back.
 */
#include <QVKit/QVColor.h>
#include <QVKit/QVWebViewColor.h>

#include <gtest/gtest.h>

#include <qv/foundation/DesktopSettings.h>

namespace qv::kit {
namespace {

TEST(QVColor, CSSTextTruncatesTheColourComponentsAndPrintsAlphaWithSixDecimals) {
    // Truncation shows in the second case: 0.999 * 255 is 254.7 and prints 254, 0.5 gives 127.5
    // and prints 127, and 0.0019 gives 0.48 and prints 0.
    const std::pair<QVColor, const char*> cases[] = {
        {{1, 1, 1, 1}, "rgba(255,255,255,1.000000)"},
        {{0.999, 0.5, 0.0019, 0.25}, "rgba(254,127,0,0.250000)"},
        {{0, 0, 0, 0}, "rgba(0,0,0,0.000000)"},
    };
    for (const auto& [color, text] : cases) EXPECT_EQ(css(color), text);
}

TEST(QVColor, BlendingMovesEveryComponentAlphaIncludedTowardsOpaqueBlackOrWhite) {
    // Alpha moves towards 1 even when darkening: 0.5 plus half of the remaining 0.5 is 0.75.
    EXPECT_EQ(css(darken({1, 1, 1, 0.5}, 0.5)), "rgba(127,127,127,0.750000)");
    EXPECT_EQ(css(lighten({0, 0, 0, 0}, 0.5)), "rgba(127,127,127,0.500000)");
    // An amount of 0 returns the colour unchanged and 1 returns the target itself, compared here
    // without rounding.
    EXPECT_EQ(darken({0.2, 0.4, 0.6, 1}, 0), (QVColor{0.2, 0.4, 0.6, 1}));
    EXPECT_EQ(lighten({0.2, 0.4, 0.6, 0.3}, 1), (QVColor{1, 1, 1, 1}));
}

TEST(QVColor, DarkTextGoesOnColoursWhoseLumaIsAboveOneHalf) {
    // The weights are 0.299, 0.587 and 0.114, so green alone crosses the limit between 0.85
    // (0.499) and 0.86 (0.505).
    const std::pair<QVColor, bool> cases[] = {
        {{1, 1, 0, 1}, true},      // yellow: 0.886
        {{0, 0, 1, 1}, false},     // blue: 0.114
        {{0, 0.86, 0, 1}, true},   // 0.505
        {{0, 0.85, 0, 1}, false},  // 0.499
        {{1, 1, 1, 0}, true},      // alpha plays no part
    };
    for (const auto& [color, dark] : cases) EXPECT_EQ(contrastingTextIsDark(color), dark) << css(color);
}

TEST(QVWebViewColor, TheSixDerivedColoursForALightAndADarkAppearance) {
    const QVColor accent{0.2, 0.4, 0.8, 1};
    const QVColor shadow{0, 0, 0, 0.5};
    // The accent is 51, 102, 204 in bytes. The red parts follow from it as 51 * 0.85 = 43.35, 51 +
    // 204 * 0.85 = 224.4, 51 + 204 * 0.2 = 91.8 and 51 * 0.8 = 40.8, each cut to a whole number.
    const std::map<std::string, std::string> light = {
        {"controlColor", "rgba(51,102,204,1.000000)"},
        {"activeOnControlColor", "rgba(43,86,173,1.000000)"},
        {"activeButtonTextColor", "rgba(224,232,247,1.000000)"},  // light text: the darker accent is dark
        {"activeControlGradientStartColor", "rgba(91,132,214,1.000000)"},
        {"activeControlGradientStopColor", "rgba(40,81,163,1.000000)"},
        {"shadowColor", "rgba(0,0,0,0.500000)"},
    };
    // Here the control itself is darkened by a tenth (45.9) and the active one lightened by a
    // tenth (71.4); the gradient and the shadow are the same as in the light table.
    const std::map<std::string, std::string> dark = {
        {"controlColor", "rgba(45,91,183,1.000000)"},
        {"activeOnControlColor", "rgba(71,117,209,1.000000)"},
        {"activeButtonTextColor", "rgba(7,15,30,1.000000)"},  // dark text: the lighter accent is light
        {"activeControlGradientStartColor", "rgba(91,132,214,1.000000)"},
        {"activeControlGradientStopColor", "rgba(40,81,163,1.000000)"},
        {"shadowColor", "rgba(0,0,0,0.500000)"},
    };
    for (const auto& [isDark, expected] : {std::pair{false, light}, std::pair{true, dark}}) {
        std::map<std::string, std::string> texts;
        // Collecting by name makes the comparison independent of the order in which the colours
        // are returned.
        for (const auto& [name, color] : QVWebViewColor::dynamicColors(isDark, accent, shadow)) {
            texts.emplace(name, color.cssColor());
        }
        EXPECT_EQ(texts, expected) << (isDark ? "dark" : "light");
    }
}

TEST(QVWebViewColor, TheAccentColourFallsBackToTheControlTintThenTheAlternateSelectedColour) {
    const QVColor accent{1, 0, 0, 1}, tint{0, 1, 0, 1}, alternate{0, 0, 1, 1};
    EXPECT_EQ(QVWebViewColor::controlAccentColor(accent, tint, alternate), accent);
    EXPECT_EQ(QVWebViewColor::controlAccentColor(std::nullopt, tint, alternate), tint);
    EXPECT_EQ(QVWebViewColor::controlAccentColor(std::nullopt, std::nullopt, alternate), alternate);

    // The desktop's accent name decides the system accent colour; an unknown name gives none.
    qv::foundation::setDesktopAccentColorOverride("teal");
    EXPECT_EQ(css(QVWebViewColor::controlAccentColor()), "rgba(33,144,164,1.000000)");
    qv::foundation::setDesktopAccentColorOverride("no such colour");
    EXPECT_EQ(systemAccentColor(), std::nullopt);
    EXPECT_EQ(QVWebViewColor::controlAccentColor(), *defaultControlTintColor());
    // The override would otherwise stay in force for later tests in the same process.
    qv::foundation::setDesktopAccentColorOverride(std::nullopt);
}

}  // namespace
}  // namespace qv::kit
