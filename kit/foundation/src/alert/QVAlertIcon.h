#pragma once

// The alert's icon: the application's icon, or for critical alerts the caution sign with the
// application's icon drawn into its lower-right quarter.

#include <qv/ui/Image.h>

#include <optional>

namespace qv::kit::alert {

// The icon shown at size points on a screen of scale (its pixels made for that scale); none
// when neither the application nor the theme has one.
std::optional<qv::ui::Image> alertIcon(bool critical, qv::ui::Size size, double scale = 1);

// The caution image over the whole of an image of the icon's size, the icon in its lower-right
// quarter (from half the width, bottom edge, half width by half height), source-over, opaque;
// drawn with at least scale pixels a point.
qv::ui::Image composeCriticalIcon(const qv::ui::Image& caution, const qv::ui::Image& icon, double scale = 1);

}  // namespace qv::kit::alert
