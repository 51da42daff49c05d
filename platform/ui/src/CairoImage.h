#pragma once

// Between our images (straight RGBA bytes, rows from the top) and cairo image surfaces
// (premultiplied native-endian ARGB), for composition and model drawing.

#include <cairo.h>

#include <memory>

#include "qv/ui/Image.h"

namespace qv::ui {

struct CairoSurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using CairoSurfacePtr = std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter>;

struct CairoDeleter {
    void operator()(cairo_t* cairo) const { cairo_destroy(cairo); }
};
using CairoPtr = std::unique_ptr<cairo_t, CairoDeleter>;

CairoSurfacePtr surfaceFromImage(const Image& image);
// The surface's pixels shown at size points.
Image imageFromSurface(cairo_surface_t* surface, Size size);

// Draws image scaled into destination, given in cairo user space (y down).
void paintImage(cairo_t* cairo, const Image& image, Rect destination, double fraction);

}  // namespace qv::ui
