#include "alert/QVAlertIcon.h"

#include <algorithm>

namespace qv::kit::alert {

qv::ui::Image composeCriticalIcon(const qv::ui::Image& caution, const qv::ui::Image& icon, double scale) {
    const qv::ui::Size size = icon.size();
    // Drawn at the density of the sharper of the two images, at least the screen's and at least
    // 128 pixels wide, so that neither loses detail where the result is shown.
    const double pixels =
        std::max({128.0, size.width * scale, double(icon.pixelWidth()), double(caution.pixelWidth())});
    const double density = size.width > 0 ? std::max(1.0, pixels / size.width) : 1.0;
    qv::ui::ImageCanvas canvas(size, density);
    canvas.draw(caution, {0, 0, size.width, size.height});
    canvas.draw(icon, {size.width / 2, 0, size.width / 2, size.height / 2});
    return canvas.image();
}

std::optional<qv::ui::Image> alertIcon(bool critical, qv::ui::Size size, double scale) {
    const auto icon = qv::ui::Image::applicationIcon();
    // The caution sign drawn for the size and scale it is shown at, not enlarged from the
    // theme's 32-point image.
    const auto caution = qv::ui::Image::named(qv::ui::ImageName::Caution, size, scale);
    if (!icon) {
        // Nothing to badge: a critical alert still shows the caution sign.
        if (critical && caution) return caution->resized(size);
        return std::nullopt;
    }
    if (!critical || !caution) return icon->resized(size);
    return composeCriticalIcon(*caution, icon->resized(size), scale);
}

}  // namespace qv::kit::alert
