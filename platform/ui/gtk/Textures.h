#pragma once

// Between the toolkit's images and GDK textures, and GTK's own rendering of a widget: what a
// snapshot or a window picture shows is what GTK draws on screen, made by the renderer of the
// widget's window.

#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "qv/core/Error.h"
#include "qv/glib/GPointer.h"
#include "qv/ui/Geometry.h"
#include "qv/ui/Image.h"

namespace qv::ui::gtk {

// The image's pixels as a texture; a template image is drawn as its alpha in tint.
glib::GObjectPtr<GdkTexture> textureFromImage(const Image& image, std::optional<Color> tint = std::nullopt);

// The widget and everything inside it, at scale device pixels per point; null when the widget is
// not realised or has no size.
glib::GObjectPtr<GdkTexture> renderWidget(GtkWidget* widget, double scale);

// Writes the rendering of a toplevel widget (a window, a dialog) at its surface's scale to a PNG
// file; one just shown is waited for (up to two seconds of the main loop) until it is mapped.
core::Result<void> writeWidgetPNG(GtkWidget* widget, const std::string& path);

// The texture as an image of size points.
Image imageFromTexture(GdkTexture* texture, Size size);

}  // namespace qv::ui::gtk
