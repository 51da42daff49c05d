#pragma once

// Pixels in the layout cairo image surfaces and GDK texture downloads hold (premultiplied
// alpha, one native-endian 32-bit ARGB word a pixel) turned into our images (straight RGBA).

#include <cstddef>
#include <cstdint>

#include "qv/ui/Export.h"
#include "qv/ui/Geometry.h"
#include "qv/ui/Image.h"

namespace qv::ui {

// The width × height pixels at argb, rows from the top, each row stride bytes after the one
// before, shown at size points (zero: the pixel size). A pixel of zero alpha becomes
// transparent black; the others' colours are divided by their alpha, rounded to nearest.
QV_UI_EXPORT Image imageFromPremultipliedARGB(const std::uint8_t* argb, int width, int height, std::size_t stride,
                                              Size size = {});

}  // namespace qv::ui
