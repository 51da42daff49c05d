/*
 * Converts between Image's straight RGBA bytes and cairo's premultiplied ARGB words, and paints an
 * Image through a cairo context. paintImage goes one way, turning the image into a temporary
 * surface that serves as its source; imageFromSurface goes the other, flushing the surface and
 * handing its bytes to imageFromPremultipliedARGB. Both conversions copy the pixels, so the result
 * shares no memory with its input. Nothing is cached here: each paint converts the whole image
 * again.
 */
#include "CairoImage.h"

#include <cstring>
#include <vector>

#include "qv/ui/PremultipliedPixels.h"

namespace qv::ui {

CairoSurfacePtr surfaceFromImage(const Image& image) {
    int width = image.pixelWidth(), height = image.pixelHeight();
    CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    int stride = cairo_image_surface_get_stride(surface.get());
    auto pixels = image.pixels();
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            std::uint32_t a = p[3];
            // Rounds to the nearest step: a colour of 200 at alpha 128 gives (25600 + 127) / 255 =
            // 100. Going back, unpremultiply gives (25500 + 64) / 128 = 199, so a round trip
            // through a translucent pixel can lose a little.
            auto premultiply = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            row[x] = (a << 24) | (premultiply(p[0]) << 16) | (premultiply(p[1]) << 8) | premultiply(p[2]);
        }
    }
    // The pixels were written directly, so cairo must be told before it reads the surface again.
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

Image imageFromPremultipliedARGB(const std::uint8_t* argb, int width, int height, std::size_t stride, Size size) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = argb + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            // Copied out, so a caller's buffer need not be aligned to words.
            std::uint32_t pixel = 0;
            std::memcpy(&pixel, row + static_cast<std::size_t>(x) * 4, 4);
            std::uint32_t a = pixel >> 24;
            // Alpha 0 leaves no colour to recover and would divide by zero, so such pixels become
            // transparent black. Otherwise c must not exceed a, as holds for premultiplied data,
            // or the result would not fit a byte.
            auto unpremultiply = [a](std::uint32_t c) { return a == 0 ? 0u : (c * 255 + a / 2) / a; };
            std::uint8_t* out = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            out[0] = static_cast<std::uint8_t>(unpremultiply((pixel >> 16) & 0xff));
            out[1] = static_cast<std::uint8_t>(unpremultiply((pixel >> 8) & 0xff));
            out[2] = static_cast<std::uint8_t>(unpremultiply(pixel & 0xff));
            out[3] = static_cast<std::uint8_t>(a);
        }
    }
    return Image::fromPixels(width, height, std::move(rgba), size);
}

Image imageFromSurface(cairo_surface_t* surface, Size size) {
    cairo_surface_flush(surface);
    return imageFromPremultipliedARGB(cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
                                      cairo_image_surface_get_height(surface),
                                      static_cast<std::size_t>(cairo_image_surface_get_stride(surface)), size);
}

void paintImage(cairo_t* cairo, const Image& image, Rect destination, double fraction) {
    // An image without pixels would divide by zero in the scale below.
    if (image.pixelWidth() == 0 || image.pixelHeight() == 0 || destination.isEmpty()) return;
    CairoSurfacePtr source = surfaceFromImage(image);
    cairo_save(cairo);
    // Padded and clipped, so scaling does not fade the image's edges into transparency.
    cairo_rectangle(cairo, destination.x, destination.y, destination.width, destination.height);
    cairo_clip(cairo);
    cairo_translate(cairo, destination.x, destination.y);
    cairo_scale(cairo, destination.width / image.pixelWidth(), destination.height / image.pixelHeight());
    // Set after the transform, because cairo ties a source to the user space in force at this
    // call.
    cairo_set_source_surface(cairo, source.get(), 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cairo), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_GOOD);
    cairo_set_operator(cairo, CAIRO_OPERATOR_OVER);
    cairo_paint_with_alpha(cairo, fraction);
    cairo_restore(cairo);
}

}  // namespace qv::ui
