/*
 * Derives the named colours of a page from the system accent and shadow colours and stores them as
 * CSS text under their names. Shorter overloads read the system values and pass them on to
 * overloads that work purely on their arguments, so the derivation can be run with chosen colours.
 */
#include <QVKit/QVWebViewColor.h>

namespace qv::kit {

QVWebViewColors QVWebViewColor::dynamicColors(bool dark) {
    return dynamicColors(dark, controlAccentColor(), shadowColor());
}

QVWebViewColors QVWebViewColor::dynamicColors(bool dark, const QVColor& accent, const QVColor& shadow) {
    // Button text on the accent: dark or light, whichever reads better on a shade of it.
    const QVColor textBackground = dark ? lighten(accent, 0.4) : darken(accent, 0.4);
    // The shade decides between dark and light, but the text is mixed from the accent itself, so
    // it keeps the accent's hue.
    const QVColor buttonText = contrastingTextIsDark(textBackground) ? darken(accent, 0.85) : lighten(accent, 0.85);
    const std::pair<const char*, QVColor> colors[] = {
        {"controlColor", dark ? darken(accent, 0.1) : accent},
        {"activeOnControlColor", dark ? lighten(accent, 0.1) : darken(accent, 0.15)},
        {"activeButtonTextColor", buttonText},
        {"activeControlGradientStartColor", lighten(accent, 0.2)},
        {"activeControlGradientStopColor", darken(accent, 0.2)},
        {"shadowColor", shadow},
    };
    QVWebViewColors result;
    for (const auto& [name, color] : colors) result.emplace(name, QVWebViewColor(css(color)));
    return result;
}

QVColor QVWebViewColor::controlAccentColor() {
    return controlAccentColor(systemAccentColor(), defaultControlTintColor(), alternateSelectedControlColor());
}

QVColor QVWebViewColor::controlAccentColor(const std::optional<QVColor>& accent,
                                           const std::optional<QVColor>& controlTint,
                                           const QVColor& alternateSelected) {
    // The first value present wins: accent, then control tint, then the alternate colour, which is
    // not optional and so ends the search.
    if (accent) return *accent;
    if (controlTint) return *controlTint;
    return alternateSelected;
}

}  // namespace qv::kit
