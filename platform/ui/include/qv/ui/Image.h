#pragma once

// An image: a size in points and an RGBA pixel buffer (8 bits a channel, straight alpha, rows
// from the top). Pixels never change after creation, so copies are cheap and share them; the
// point size and the template flag belong to each copy. Loading is by gdk-pixbuf (SVG through
// its loader); named images come from the icon theme directories, so no display is needed.
// Images may be copied and read from any thread; a canvas belongs to one thread at a time.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "qv/core/Error.h"
#include "qv/ui/Export.h"
#include "qv/ui/Geometry.h"

namespace qv::ui {

// Error domain of image loading and writing failures (codes: 1 cannot read, 2 cannot write).
inline constexpr const char* ImageErrorDomain = "qv.ui.Image";

// The platform's standard images the system uses, each mapped to a themed icon.
enum class ImageName { GoBack, GoForward, Home, FontPanel, Share, Caution, ApplicationIcon };

struct Rgba {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

class QV_UI_EXPORT Image {
public:
    // An image of pixelWidth × pixelHeight pixels (rgba holds 4 bytes a pixel, rows from the
    // top) shown at size points; a size of zero takes the pixel size.
    static Image fromPixels(int pixelWidth, int pixelHeight, std::vector<std::uint8_t> rgba, Size size = {});
    // A file in any format gdk-pixbuf reads; its point size is its pixel size.
    static core::Result<Image> fromFile(const std::string& path);
    // The themed icon for name (Adwaita, then hicolor, under $XDG_DATA_DIRS/icons),
    // 32 × 32 points; none when the theme lacks it. The toolbar images (back, forward, home,
    // font panel, share) are the symbolic icons, marked as templates; the caution image is the
    // full-colour one.
    static std::optional<Image> named(ImageName name);
    // The same icon shown at pointSize and drawn for a screen of scale (an SVG at
    // pointSize × scale pixels, else the theme's best file scaled to that), so that it is sharp
    // there; not cached.
    static std::optional<Image> named(ImageName name, Size pointSize, double scale);
    // The main bundle's icon (Info.plist "CFBundleIconFile" in Contents/Resources, with or
    // without an extension), else the theme's "application-x-executable".
    static std::optional<Image> applicationIcon();

    Size size() const { return mySize; }
    int pixelWidth() const;
    int pixelHeight() const;
    std::span<const std::uint8_t> pixels() const;
    // The pixel at column x, row y (row 0 at the top); transparent black outside the image.
    Rgba pixelAt(int x, int y) const;

    // Template images are masks the control tints (only their alpha counts).
    bool isTemplate() const { return myTemplate; }
    void setTemplate(bool isTemplate) { myTemplate = isTemplate; }

    // The same pixels shown at another point size (drawing scales them).
    Image resized(Size size) const;

    core::Result<void> writePNG(const std::string& path) const;

    // Equal pixel contents, point size and template flag.
    friend QV_UI_EXPORT bool operator==(const Image& a, const Image& b);

private:
    struct Pixels;
    Image(std::shared_ptr<const Pixels> pixels, Size size);

    std::shared_ptr<const Pixels> myPixels;
    Size mySize;
    bool myTemplate = false;
};

// Draws images into a new image of a given point size: each draw scales an image into a
// rectangle (y up, origin at the canvas's bottom-left) and composites it source-over at a
// fraction of its opacity. Pixels are made at size × scale.
class QV_UI_EXPORT ImageCanvas {
public:
    explicit ImageCanvas(Size size, double scale = 1);
    ~ImageCanvas();
    ImageCanvas(const ImageCanvas&) = delete;
    ImageCanvas& operator=(const ImageCanvas&) = delete;

    void fill(Rect rect, Color color);
    void draw(const Image& image, Rect destination, double fraction = 1);
    // The picture drawn so far.
    Image image() const;

private:
    struct Surface;
    Size mySize;
    double myScale;
    std::unique_ptr<Surface> mySurface;
};

}  // namespace qv::ui
