#include "alert/QVAlertIcon.h"

#include <algorithm>

namespace qv::kit::alert {

qv::ui::Image composeCriticalIcon(const qv::ui::Image& caution, const qv::ui::Image& icon) {
    const qv::ui::Size size = icon.size();
    // Drawn at the density of the sharper of the two images (and at least 128 pixels wide), so
    // that neither loses detail when the result is shown at 64 points on a double-density screen.
    const double pixels = std::max({128.0, double(icon.pixelWidth()), double(caution.pixelWidth())});
    const double scale = size.width > 0 ? std::max(1.0, pixels / size.width) : 1.0;
    qv::ui::ImageCanvas canvas(size, scale);
    canvas.draw(caution, {0, 0, size.width, size.height});
    canvas.draw(icon, {size.width / 2, 0, size.width / 2, size.height / 2});
    return canvas.image();
}

std::optional<qv::ui::Image> alertIcon(bool critical, qv::ui::Size size) {
    const auto icon = qv::ui::Image::applicationIcon();
    const auto caution = qv::ui::Image::named(qv::ui::ImageName::Caution);
    if (!icon) {
        // Nothing to badge: a critical alert still shows the caution sign.
        if (critical && caution) return caution->resized(size);
        return std::nullopt;
    }
    if (!critical || !caution) return icon->resized(size);
    return composeCriticalIcon(*caution, *icon).resized(size);
}

}  // namespace qv::kit::alert
