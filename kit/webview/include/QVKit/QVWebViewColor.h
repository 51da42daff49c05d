#pragma once

// A colour as the page's style sheets receive it (its CSS text), and the six colours the kit
// derives from the accent colour for a light or a dark appearance.

#include <QVKit/QVColor.h>
#include <QVKit/QVKitExport.h>

#include <map>
#include <string>

namespace qv::kit {

class QVWebViewColor;
// Colours by name; looked up by any string view.
using QVWebViewColors = std::map<std::string, QVWebViewColor, std::less<>>;

class QVKIT_EXPORT QVWebViewColor {
public:
    explicit QVWebViewColor(std::string cssColor) : myCSSColor(std::move(cssColor)) {}
    static QVWebViewColor initWithCSSColor(std::string cssColor) { return QVWebViewColor(std::move(cssColor)); }

    const std::string& cssColor() const { return myCSSColor; }

    // controlColor, activeOnControlColor, activeButtonTextColor, activeControlGradientStartColor,
    // activeControlGradientStopColor and shadowColor, from controlAccentColor() and the system's
    // shadow colour; the second form takes both, for callers that choose them.
    static QVWebViewColors dynamicColors(bool dark);
    static QVWebViewColors dynamicColors(bool dark, const QVColor& accent, const QVColor& shadow);

    // The desktop's accent colour, else the theme's control tint, else the alternate selected
    // control colour.
    static QVColor controlAccentColor();
    static QVColor controlAccentColor(const std::optional<QVColor>& accent, const std::optional<QVColor>& controlTint,
                                      const QVColor& alternateSelected);

private:
    std::string myCSSColor;
};

}  // namespace qv::kit
