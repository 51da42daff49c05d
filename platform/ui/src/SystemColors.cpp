/*
 * Turns the desktop's accent setting into a colour by looking its name up in a fixed table. A
 * missing setting and an unknown name both come out as none, and alternateSelectedControlColor()
 * then falls back to the default blue.
 */
#include "qv/ui/SystemColors.h"

#include <array>
#include <utility>

#include "qv/foundation/DesktopSettings.h"

namespace qv::ui {
namespace {

// Takes channels from 0 to 255 and gives an opaque colour with channels from 0 to 1: 0x35 is 53,
// which becomes about 0.208.
constexpr Color rgb(int red, int green, int blue) { return {red / 255.0, green / 255.0, blue / 255.0, 1}; }

// The desktop's accent palette, as its settings document the names.
constexpr std::array<std::pair<std::string_view, Color>, 9> Accents{{
    {"blue", rgb(0x35, 0x84, 0xe4)},
    {"teal", rgb(0x21, 0x90, 0xa4)},
    {"green", rgb(0x3a, 0x94, 0x4a)},
    {"yellow", rgb(0xc8, 0x88, 0x00)},
    {"orange", rgb(0xed, 0x5b, 0x00)},
    {"red", rgb(0xe6, 0x2d, 0x42)},
    {"pink", rgb(0xd5, 0x61, 0x99)},
    {"purple", rgb(0x91, 0x41, 0xac)},
    {"slate", rgb(0x6f, 0x83, 0x96)},
}};

}  // namespace

// The match is exact and case-sensitive: "blue" is found, "Blue" is not.
std::optional<Color> accentColorNamed(std::string_view name) {
    for (const auto& [accent, color] : Accents) {
        if (accent == name) return color;
    }
    return std::nullopt;
}

std::optional<Color> systemAccentColor() {
    auto name = foundation::desktopAccentColor();
    return name ? accentColorNamed(*name) : std::nullopt;
}

// The default theme's accent is its blue.
std::optional<Color> defaultControlTintColor() { return accentColorNamed("blue"); }

Color alternateSelectedControlColor() {
    // The literal repeats the table's blue, so a colour comes back even if that entry is renamed.
    return systemAccentColor().value_or(defaultControlTintColor().value_or(rgb(0x35, 0x84, 0xe4)));
}

Color shadowColor() { return {0, 0, 0, 1}; }

}  // namespace qv::ui
