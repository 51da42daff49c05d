/*
 * Does arithmetic on colours whose components run from 0 to 1, writes them as CSS text and maps
 * the desktop's accent name to a colour.
 */
#include <QVKit/QVColor.h>

#include <qv/core/Format.h>
#include <qv/foundation/DesktopSettings.h>

#include <map>
#include <string_view>

namespace qv::kit {
namespace {

// Splits 0xRRGGBB into opaque components: 0x3584e4 gives 53, 132 and 228 over 255, about 0.21,
// 0.52 and 0.89.
constexpr QVColor fromRGB(unsigned rgb) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, 1};
}

// Fraction 0 gives the colour itself and 1 the target. Alpha is mixed as well.
QVColor blend(const QVColor& color, const QVColor& target, double fraction) {
    const auto mix = [fraction](double from, double to) { return from * (1 - fraction) + fraction * to; };
    return {mix(color.red, target.red), mix(color.green, target.green), mix(color.blue, target.blue),
            mix(color.alpha, target.alpha)};
}

// The desktop's accent colours by the names its colour setting uses, as its stock theme
// paints them; also the theme's own selection colour when the desktop names none.
constexpr QVColor themeBlue = fromRGB(0x3584e4);

}  // namespace

std::string css(const QVColor& color) {
    // The casts cut off the fraction instead of rounding: 0.5 * 255 = 127.5 is written as 127.
    // Alpha stays a fraction, as CSS expects.
    return qv::core::format("rgba(%d,%d,%d,%f)", static_cast<int>(color.red * 255), static_cast<int>(color.green * 255),
                            static_cast<int>(color.blue * 255), color.alpha);
}

QVColor darken(const QVColor& color, double fraction) { return blend(color, {0, 0, 0, 1}, fraction); }

QVColor lighten(const QVColor& color, double fraction) { return blend(color, {1, 1, 1, 1}, fraction); }

bool contrastingTextIsDark(const QVColor& color) {
    // Weighted brightness, from 0 for black to 1 for white, because green looks brighter than red
    // and red brighter than blue. The theme blue comes to about 0.47, so it takes light text.
    return 0.299 * color.red + 0.587 * color.green + 0.114 * color.blue > 0.5;
}

std::optional<QVColor> systemAccentColor() {
    static const std::map<std::string_view, QVColor> accents = {
        {"blue", themeBlue},           {"teal", fromRGB(0x2190a4)},   {"green", fromRGB(0x3a944a)},
        {"yellow", fromRGB(0xc88800)}, {"orange", fromRGB(0xed5b00)}, {"red", fromRGB(0xe62d42)},
        {"pink", fromRGB(0xd56199)},   {"purple", fromRGB(0x9141ac)}, {"slate", fromRGB(0x6f8396)},
    };
    const auto name = qv::foundation::desktopAccentColor();
    if (!name) return std::nullopt;
    const auto found = accents.find(*name);
    // A name missing from the table gives none, just as when the desktop names no colour, so
    // callers handle both alike.
    return found == accents.end() ? std::nullopt : std::optional<QVColor>(found->second);
}

std::optional<QVColor> defaultControlTintColor() { return themeBlue; }

QVColor alternateSelectedControlColor() { return fromRGB(0x1c71d8); }

QVColor shadowColor() { return {0, 0, 0, 1}; }

}  // namespace qv::kit
