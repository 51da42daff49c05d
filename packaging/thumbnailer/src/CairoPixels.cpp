/*
 * Converts premultiplied 32-bit pixels to straight RGBA, row by row, into a buffer of its own that
 * the returned image takes over.
 */
#include "CairoPixels.h"

#include <cstring>
#include <vector>

namespace qv::thumbnailer {

ui::Image imageFromCairoPixels(const std::uint8_t* argb, int width, int height, std::size_t stride) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel = 0;
            // Reading the four bytes as one native word lets the shifts below find each channel on
            // either byte order.
            std::memcpy(&pixel, argb + y * stride + x * 4, 4);
            const std::uint32_t alpha = pixel >> 24;
            // Undoes premultiplication, rounding to nearest: channel 64 at alpha 128 gives (16320
            // + 64) / 128 = 128. Alpha 0 is handled apart to avoid dividing by zero.
            const auto straight = [alpha](std::uint32_t channel) {
                return static_cast<std::uint8_t>(alpha == 0 ? 0 : (channel * 255 + alpha / 2) / alpha);
            };
            std::uint8_t* out = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            out[0] = straight((pixel >> 16) & 0xFF);
            out[1] = straight((pixel >> 8) & 0xFF);
            out[2] = straight(pixel & 0xFF);
            out[3] = static_cast<std::uint8_t>(alpha);
        }
    }
    return ui::Image::fromPixels(width, height, std::move(rgba));
}

}  // namespace qv::thumbnailer
