#pragma once

// Colours for the web view's pages: the toolkit's colour (four components from 0 to 1), the
// operations the kit adds to colours (CSS text, blending towards black or white, the
// contrast test), and where the system's accent colour comes from.

#include <QVKit/QVKitExport.h>

#include <qv/ui/Geometry.h>

#include <optional>
#include <string>

namespace qv::kit {

using QVColor = qv::ui::Color;

// "rgba(R,G,B,A)": red, green and blue times 255 truncated towards zero, alpha with six
// decimals; opaque white gives rgba(255,255,255,1.000000).
QVKIT_EXPORT std::string css(const QVColor& color);
// Every component, alpha included, moved the fraction of the way to opaque black or white.
QVKIT_EXPORT QVColor darken(const QVColor& color, double fraction);
QVKIT_EXPORT QVColor lighten(const QVColor& color, double fraction);
// Whether dark text reads better on the colour: luma 0.299 R + 0.587 G + 0.114 B above 0.5.
QVKIT_EXPORT bool contrastingTextIsDark(const QVColor& color);

// The system colours the page colours derive from. The accent is the desktop's accent colour
// (none where the desktop has none), the control tint the toolkit theme's own selection colour;
// the alternate selected control colour and the shadow colour always exist.
QVKIT_EXPORT std::optional<QVColor> systemAccentColor();
QVKIT_EXPORT std::optional<QVColor> defaultControlTintColor();
QVKIT_EXPORT QVColor alternateSelectedControlColor();
QVKIT_EXPORT QVColor shadowColor();

}  // namespace qv::kit
