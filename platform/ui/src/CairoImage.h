#pragma once

// Between our images (straight RGBA bytes, rows from the top) and cairo image surfaces
// (premultiplied native-endian ARGB), for composition and model drawing.

#include <cairo.h>

#include "qv/cairo/CairoPointer.h"
#include "qv/ui/Image.h"

namespace qv::ui {

using CairoSurfacePtr = cairo::CairoUniquePtr<cairo_surface_t>;
using CairoPtr = cairo::CairoUniquePtr<cairo_t>;

CairoSurfacePtr surfaceFromImage(const Image& image);
// The surface's pixels shown at size points.
Image imageFromSurface(cairo_surface_t* surface, Size size);

// Draws image scaled into destination, given in cairo user space (y down).
void paintImage(cairo_t* cairo, const Image& image, Rect destination, double fraction);

}  // namespace qv::ui
