#pragma once

// Pixels in cairo's layout (premultiplied native-endian ARGB, as cairo image surfaces and GDK
// texture downloads hold them) turned into the toolkit's images (straight RGBA).

#include <cstddef>
#include <cstdint>

#include "qv/ui/Image.h"

namespace qv::thumbnailer {

ui::Image imageFromCairoPixels(const std::uint8_t* argb, int width, int height, std::size_t stride);

}  // namespace qv::thumbnailer
