/*
 * Moves pictures between the toolkit's straight RGBA pixels and GDK textures, and renders live
 * widgets to textures or PNG files. writeWidgetPNG() runs the main loop until the window is mapped
 * and has painted, then hands it to renderWidget(), which replays the widget's drawing through its
 * own window's renderer. That order matters, since renderWidget() does not wait and returns null
 * for a widget that has no size yet.
 */
#include "gtk/Textures.h"

#include "qv/ui/WindowCapture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace qv::ui::gtk {
namespace {

// One deadline made from this covers both waits in writeWidgetPNG(), not two seconds for each.
constexpr gint64 MapTimeoutMicroseconds = 2'000'000;

// Render nodes are reference counted but are not GObjects, so they need their own unref.
struct RenderNodeUnref {
    void operator()(GskRenderNode* node) const { gsk_render_node_unref(node); }
};

// Rounds and then clamps: 0.5 gives 127.5 and so 128, while 1.2 gives 306 and so 255.
std::uint8_t channel(double value) { return static_cast<std::uint8_t>(std::clamp(std::lround(value * 255), 0L, 255L)); }

}  // namespace

glib::GObjectPtr<GdkTexture> textureFromImage(const Image& image, std::optional<Color> tint) {
    const auto pixels = image.pixels();
    const int width = image.pixelWidth();
    const int height = image.pixelHeight();
    GBytes* bytes = nullptr;
    // A template without a tint keeps its own colours, like an ordinary image.
    if (image.isTemplate() && tint) {
        std::vector<std::uint8_t> tinted(pixels.begin(), pixels.end());
        for (std::size_t i = 0; i + 3 < tinted.size(); i += 4) {
            tinted[i] = channel(tint->red);
            tinted[i + 1] = channel(tint->green);
            tinted[i + 2] = channel(tint->blue);
            // The tint's alpha scales the pixel's: 128 at 0.5 becomes 64. With the factor held to
            // 0..1 the result cannot leave the byte's range.
            tinted[i + 3] = static_cast<std::uint8_t>(std::lround(tinted[i + 3] * std::clamp(tint->alpha, 0.0, 1.0)));
        }
        // GBytes takes a copy, so the vector may go at the end of this block.
        bytes = g_bytes_new(tinted.data(), tinted.size());
    } else {
        bytes = g_bytes_new(pixels.data(), pixels.size());
    }
    glib::GUniquePtr<GBytes> owned(bytes);
    return glib::GObjectPtr<GdkTexture>(
        gdk_memory_texture_new(width, height, GDK_MEMORY_R8G8B8A8, owned.get(), static_cast<gsize>(width) * 4));
}

glib::GObjectPtr<GdkTexture> renderWidget(GtkWidget* widget, double scale) {
    const int width = gtk_widget_get_width(widget);
    const int height = gtk_widget_get_height(widget);
    GtkNative* native = gtk_widget_get_native(widget);
    if (width <= 0 || height <= 0 || native == nullptr || !gtk_widget_get_realized(widget)) return nullptr;
    GskRenderer* renderer = gtk_native_get_renderer(native);
    if (renderer == nullptr) return nullptr;

    glib::GObjectPtr<GdkPaintable> paintable(gtk_widget_paintable_new(widget));
    GtkSnapshot* snapshot = gtk_snapshot_new();
    // Scaling the drawing, not a finished picture, keeps text and edges sharp at device
    // resolution.
    gtk_snapshot_scale(snapshot, static_cast<float>(scale), static_cast<float>(scale));
    gdk_paintable_snapshot(paintable.get(), snapshot, width, height);
    // Uses up the snapshot, and gives null when the widget drew nothing.
    std::unique_ptr<GskRenderNode, RenderNodeUnref> node(gtk_snapshot_free_to_node(snapshot));
    const int pixelWidth = static_cast<int>(std::lround(width * scale));
    const int pixelHeight = static_cast<int>(std::lround(height * scale));
    if (node == nullptr) {
        // Nothing drawn at all: a transparent picture of the right size.
        std::vector<std::uint8_t> clear(static_cast<std::size_t>(pixelWidth) * pixelHeight * 4, 0);
        glib::GUniquePtr<GBytes> bytes(g_bytes_new(clear.data(), clear.size()));
        return glib::GObjectPtr<GdkTexture>(gdk_memory_texture_new(pixelWidth, pixelHeight, GDK_MEMORY_R8G8B8A8,
                                                                   bytes.get(), static_cast<gsize>(pixelWidth) * 4));
    }
    // Fixes the texture to the widget's size. Without a viewport it would take the node's bounds,
    // which may be smaller or reach outside the widget.
    const graphene_rect_t viewport =
        GRAPHENE_RECT_INIT(0, 0, static_cast<float>(pixelWidth), static_cast<float>(pixelHeight));
    return glib::GObjectPtr<GdkTexture>(gsk_renderer_render_texture(renderer, node.get(), &viewport));
}

Image imageFromTexture(GdkTexture* texture, Size size) {
    const int width = gdk_texture_get_width(texture);
    const int height = gdk_texture_get_height(texture);
    // GDK 4.8 downloads cairo's ARGB32: premultiplied, one native-endian 32-bit word a pixel.
    std::vector<std::uint32_t> words(static_cast<std::size_t>(width) * height);
    gdk_texture_download(texture, reinterpret_cast<guchar*>(words.data()), static_cast<gsize>(width) * 4);
    std::vector<std::uint8_t> rgba(words.size() * 4);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::uint32_t word = words[i];
        const std::uint32_t alpha = word >> 24;
        // Undoes the premultiplication, with half of alpha added to round to nearest: 64 at alpha
        // 128 is (16320 + 64) / 128 = 128. Alpha 0 has no colour to recover and would divide by
        // zero.
        const auto straight = [alpha](std::uint32_t premultiplied) -> std::uint8_t {
            if (alpha == 0) return 0;
            return static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (premultiplied * 255 + alpha / 2) / alpha));
        };
        // Shifts on the whole word work for either byte order: 0x80402010 has alpha 0x80, red
        // 0x40, green 0x20 and blue 0x10.
        rgba[i * 4 + 0] = straight((word >> 16) & 0xff);
        rgba[i * 4 + 1] = straight((word >> 8) & 0xff);
        rgba[i * 4 + 2] = straight(word & 0xff);
        rgba[i * 4 + 3] = static_cast<std::uint8_t>(alpha);
    }
    return Image::fromPixels(width, height, std::move(rgba), size);
}

core::Result<void> writeWidgetPNG(GtkWidget* widget, const std::string& path) {
    // A window just ordered front is mapped and allocated on the next turns of the loop.
    const gint64 deadline = g_get_monotonic_time() + MapTimeoutMicroseconds;
    // A hidden widget skips the wait and fails the mapped check below.
    while (gtk_widget_get_visible(widget) && (!gtk_widget_get_mapped(widget) || gtk_widget_get_width(widget) == 0) &&
           g_get_monotonic_time() < deadline) {
        // The iteration does not block, so the deadline is still checked when no event comes; the
        // short sleep avoids spinning.
        if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
    }
    if (!gtk_widget_get_mapped(widget))
        return core::failure(WindowCaptureErrorDomain, 1, "the window is not on screen");
    // One frame drawn after that: layout runs before painting in a frame, so the picture shows
    // the window laid out at its current size.
    if (GdkFrameClock* clock = gtk_widget_get_frame_clock(widget)) {
        bool painted = false;
        const gulong handler = g_signal_connect_swapped(clock, "after-paint",
                                                        G_CALLBACK(+[](bool* painted) { *painted = true; }), &painted);
        // Asks for a frame, since an idle window might not paint by itself.
        gtk_widget_queue_draw(widget);
        // When time runs out the capture goes on with the window as it stands.
        while (!painted && g_get_monotonic_time() < deadline) {
            if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
        }
        // The handler holds the address of a local variable, so it must be gone before this block
        // ends.
        g_signal_handler_disconnect(clock, handler);
    }
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(widget));
    const double scale = surface != nullptr ? gdk_surface_get_scale_factor(surface) : 1;
    const auto texture = renderWidget(widget, scale);
    // Code 1 stands for a window that cannot be pictured, code 2 for a file that cannot be
    // written.
    if (!texture) return core::failure(WindowCaptureErrorDomain, 1, "the window has nothing to draw");
    if (!gdk_texture_save_to_png(texture.get(), path.c_str()))
        return core::failure(WindowCaptureErrorDomain, 2, "cannot write " + path);
    return {};
}

}  // namespace qv::ui::gtk
