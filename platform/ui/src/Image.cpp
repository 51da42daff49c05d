/*
 * Loads, holds, compares and saves pictures, finds themed and application icons, and offers a
 * canvas to compose new images on. Files and icons are decoded by gdk-pixbuf and pass through
 * imageFromPixbuf to Image::fromPixels, which sets up the pixel buffer that the other methods rely
 * on. Copies of an Image share that buffer and differ only in their point size and template flag.
 * ImageCanvas draws on a cairo surface instead, and its image() converts the result back into an
 * Image.
 */
#include "qv/ui/Image.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

#include "CairoImage.h"
#include "IconTheme.h"
#include "qv/core/Bundle.h"
#include "qv/core/Format.h"
#include "qv/glib/GPointer.h"

namespace qv::ui {

// Shared by copies of an Image and constant once fromPixels has filled it in. rgba holds exactly
// width * height * 4 bytes, rows from the top without padding; pixelAt and writePNG index it on
// that promise.
struct Image::Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

namespace {

// Named images are made at twice their point size, so they stay sharp on scale-2 screens.
constexpr int NamedPointSize = 32;
constexpr int NamedPixelSize = 64;
constexpr int ThemedApplicationIconSize = 128;

Image imageFromPixbuf(GdkPixbuf* pixbuf, Size size) {
    // Gives a new pixbuf with four bytes a pixel, whether or not the source had alpha; FALSE means
    // that no colour is turned transparent.
    glib::GObjectPtr<GdkPixbuf> withAlpha(gdk_pixbuf_add_alpha(pixbuf, FALSE, 0, 0, 0));
    int width = gdk_pixbuf_get_width(withAlpha.get()), height = gdk_pixbuf_get_height(withAlpha.get());
    int stride = gdk_pixbuf_get_rowstride(withAlpha.get());
    const guchar* data = gdk_pixbuf_read_pixels(withAlpha.get());
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    // Copied row by row, because a pixbuf's rows may be padded: its stride can exceed width * 4,
    // while Image's rows are packed.
    for (int y = 0; y < height; ++y) {
        std::memcpy(&rgba[static_cast<std::size_t>(y) * width * 4], data + static_cast<std::ptrdiff_t>(y) * stride,
                    static_cast<std::size_t>(width) * 4);
    }
    return Image::fromPixels(width, height, std::move(rgba), size);
}

// A file scaled to fit pixelSize × pixelSize (SVGs are drawn at that size), shown at size.
std::optional<Image> loadAtSize(const std::string& path, int pixelSize, std::optional<Size> size) {
    GError* rawError = nullptr;
    glib::GObjectPtr<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_file_at_size(path.c_str(), pixelSize, pixelSize, &rawError));
    // Takes ownership of the error, if one was set, so that it is freed on the early return too.
    glib::GUniquePtr<GError> error(rawError);
    if (!pixbuf) return std::nullopt;
    // Without a requested size, one pixel is shown as one point.
    Size shown =
        size.value_or(Size{double(gdk_pixbuf_get_width(pixbuf.get())), double(gdk_pixbuf_get_height(pixbuf.get()))});
    return imageFromPixbuf(pixbuf.get(), shown);
}

struct NamedIcon {
    // Alternatives in order of preference, handed as they are to findThemedIcons.
    std::vector<std::string> names;
    bool symbolic;  // toolbar images are masks the button tints: the symbolic forms suit them
};

NamedIcon iconFor(ImageName name) {
    switch (name) {
        case ImageName::GoBack:
            return {{"go-previous"}, true};
        case ImageName::GoForward:
            return {{"go-next"}, true};
        case ImageName::Home:
            return {{"go-home"}, true};
        case ImageName::FontPanel:
            return {{"preferences-desktop-font"}, true};
        case ImageName::Share:
            return {{"send-to", "emblem-shared"}, true};
        case ImageName::Caution:
            return {{"dialog-warning"}, false};
        case ImageName::ApplicationIcon:
            break;
    }
    // Reached by ApplicationIcon, which both named() overloads answer before they come here, and
    // by a value outside the enumeration.
    return {{"application-x-executable"}, false};
}

}  // namespace

Image::Image(std::shared_ptr<const Pixels> pixels, Size size) : myPixels(std::move(pixels)), mySize(size) {}

Image Image::fromPixels(int pixelWidth, int pixelHeight, std::vector<std::uint8_t> rgba, Size size) {
    auto pixels = std::make_shared<Pixels>();
    // Negative dimensions count as zero, which gives an empty image and keeps the byte count below
    // from wrapping round when converted to an unsigned size.
    pixels->width = std::max(0, pixelWidth);
    pixels->height = std::max(0, pixelHeight);
    // A short buffer is completed with transparent pixels rather than read past its end.
    rgba.resize(static_cast<std::size_t>(pixels->width) * pixels->height * 4, 0);
    pixels->rgba = std::move(rgba);
    // One unusable dimension discards both: a 64 by 32 pixel image given the size 10 by 0 is shown
    // at 64 by 32 points.
    if (size.width <= 0 || size.height <= 0) size = {double(pixels->width), double(pixels->height)};
    return Image(std::move(pixels), size);
}

core::Result<Image> Image::fromFile(const std::string& path) {
    GError* rawError = nullptr;
    glib::GObjectPtr<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_file(path.c_str(), &rawError));
    glib::GUniquePtr<GError> error(rawError);
    if (!pixbuf) {
        return core::failure(ImageErrorDomain, 1,
                             core::format("Failed to read image %s: %s", path, error ? error->message : "unknown"));
    }
    Size size{double(gdk_pixbuf_get_width(pixbuf.get())), double(gdk_pixbuf_get_height(pixbuf.get()))};
    return imageFromPixbuf(pixbuf.get(), size);
}

std::optional<Image> Image::named(ImageName name) {
    if (name == ImageName::ApplicationIcon) return applicationIcon();
    // Looked up once: the theme directories do not change under a running program.
    static std::mutex lock;
    static std::map<ImageName, std::optional<Image>> cache;
    // Held while the icon loads as well, so two threads asking for the same name do not both
    // search the theme.
    std::lock_guard guard(lock);
    if (auto found = cache.find(name); found != cache.end()) return found->second;
    NamedIcon icon = iconFor(name);
    std::optional<Image> image;
    for (const auto& path : findThemedIcons(icon.names, icon.symbolic)) {
        image = loadAtSize(path, NamedPixelSize, Size{NamedPointSize, NamedPointSize});
        if (!image) continue;
        image->setTemplate(icon.symbolic);
        break;
    }
    // A failed search is stored too, as an empty optional, so a missing icon is not looked for
    // again on the next call.
    cache.emplace(name, image);
    return image;
}

std::optional<Image> Image::named(ImageName name, Size pointSize, double scale) {
    if (name == ImageName::ApplicationIcon) return applicationIcon();
    // The longer side decides, rounded up so the icon has no fewer pixels than the screen shows:
    // 15 by 12 points at scale 1.5 need 22.5, so 23 pixels. A scale below 1 counts as 1. Unlike
    // the overload above, this one caches nothing, as the result depends on size and scale.
    const int pixels = static_cast<int>(std::ceil(std::max(pointSize.width, pointSize.height) * std::max(1.0, scale)));
    if (pixels <= 0) return std::nullopt;
    const NamedIcon icon = iconFor(name);
    for (const auto& path : findThemedIcons(icon.names, icon.symbolic)) {
        auto image = loadAtSize(path, pixels, pointSize);
        if (!image) continue;
        image->setTemplate(icon.symbolic);
        return image;
    }
    return std::nullopt;
}

std::optional<Image> Image::applicationIcon() {
    if (auto bundle = core::Bundle::mainBundle()) {
        const core::Value* file = bundle->objectForInfoDictionaryKey("CFBundleIconFile");
        const std::string* text = file != nullptr ? file->string() : nullptr;
        if (text != nullptr && !text->empty()) {
            const std::string& name = *text;
            // The key may name the file with or without its extension.
            for (const char* type : {"", "png", "svg", "icns"}) {
                if (auto path = bundle->pathForResource(name, type)) {
                    // A file that is found but cannot be decoded does not end the search; the next
                    // type is tried, and after the last one the theme's generic icon.
                    if (auto image = fromFile(*path)) return *image;
                }
            }
        }
    }
    for (const auto& path : findThemedIcons({"application-x-executable"}, false)) {
        if (auto image = loadAtSize(path, ThemedApplicationIconSize, std::nullopt)) return image;
    }
    return std::nullopt;
}

int Image::pixelWidth() const { return myPixels->width; }
int Image::pixelHeight() const { return myPixels->height; }
std::span<const std::uint8_t> Image::pixels() const { return myPixels->rgba; }

Rgba Image::pixelAt(int x, int y) const {
    // Coordinates outside the image give a default Rgba instead of failing. Inside, y counts rows
    // from the top: x 3, y 2 in an image 10 pixels wide starts at byte (2 * 10 + 3) * 4 = 92.
    if (x < 0 || y < 0 || x >= myPixels->width || y >= myPixels->height) return {};
    const std::uint8_t* p = &myPixels->rgba[(static_cast<std::size_t>(y) * myPixels->width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

Image Image::resized(Size size) const {
    Image copy = *this;
    // Only the size in points changes; the pixels stay shared with the original and are not
    // resampled.
    copy.mySize = size;
    return copy;
}

core::Result<void> Image::writePNG(const std::string& path) const {
    if (myPixels->width == 0 || myPixels->height == 0) {
        return core::failure(ImageErrorDomain, 2, core::format("Failed to write image %s: it has no pixels", path));
    }
    // The pixbuf borrows the buffer without copying it, and the null destroy function leaves
    // ownership with myPixels, which must therefore outlive it. The row length of width * 4 relies
    // on the packed rows.
    glib::GObjectPtr<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_data(myPixels->rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                                myPixels->width, myPixels->height, myPixels->width * 4,
                                                                nullptr, nullptr));
    GError* rawError = nullptr;
    gboolean saved = gdk_pixbuf_save(pixbuf.get(), path.c_str(), "png", &rawError, nullptr);
    glib::GUniquePtr<GError> error(rawError);
    if (!saved) {
        return core::failure(ImageErrorDomain, 2,
                             core::format("Failed to write image %s: %s", path, error ? error->message : "unknown"));
    }
    return {};
}

bool operator==(const Image& a, const Image& b) {
    if (a.mySize != b.mySize || a.myTemplate != b.myTemplate) return false;
    // Copies share their buffer, so this spares them the comparison of every byte below.
    if (a.myPixels == b.myPixels) return true;
    return a.myPixels->width == b.myPixels->width && a.myPixels->height == b.myPixels->height &&
           a.myPixels->rgba == b.myPixels->rgba;
}

struct ImageCanvas::Surface {
    CairoSurfacePtr surface;
    // Declared after the surface and so destroyed before it: the context goes before the surface
    // it draws on.
    CairoPtr cairo;
};

ImageCanvas::ImageCanvas(Size size, double scale) : mySize(size), myScale(scale > 0 ? scale : 1) {
    // Rounded up so a fraction of a pixel at the edge is kept: 10.2 points at scale 2 give 21
    // pixels. An empty size still gets one pixel, so there is a surface to draw on.
    int width = std::max(1, int(std::ceil(size.width * myScale)));
    int height = std::max(1, int(std::ceil(size.height * myScale)));
    CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    CairoPtr cairo(cairo_create(surface.get()));
    // From here on drawing is measured in points, and fill and draw need not know the scale.
    cairo_scale(cairo.get(), myScale, myScale);
    mySurface = std::make_unique<Surface>(Surface{std::move(surface), std::move(cairo)});
}

// Defined here because Surface is a complete type only in this file, after its definition above.
ImageCanvas::~ImageCanvas() = default;

void ImageCanvas::fill(Rect rect, Color color) {
    cairo_t* cairo = mySurface->cairo.get();
    cairo_save(cairo);
    // Turns y up into y down: on a canvas 100 high, a rectangle at y 10 with height 20 has its top
    // at 30, so cairo's y is 70.
    cairo_rectangle(cairo, rect.x, mySize.height - rect.maxY(), rect.width, rect.height);
    cairo_set_source_rgba(cairo, color.red, color.green, color.blue, color.alpha);
    cairo_set_operator(cairo, CAIRO_OPERATOR_OVER);
    cairo_fill(cairo);
    cairo_restore(cairo);
}

void ImageCanvas::draw(const Image& image, Rect destination, double fraction) {
    // Canvas rectangles are y up; cairo's user space is y down.
    Rect flipped{destination.x, mySize.height - destination.maxY(), destination.width, destination.height};
    paintImage(mySurface->cairo.get(), image, flipped, std::clamp(fraction, 0.0, 1.0));
}

// The pixels are copied out, so drawing on the canvas afterwards does not alter an image already
// taken.
Image ImageCanvas::image() const { return imageFromSurface(mySurface->surface.get(), mySize); }

}  // namespace qv::ui
