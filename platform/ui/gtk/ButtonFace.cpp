/*
 * Builds the widgets for a button's face and turns its bezel style and state into GTK style
 * classes. A face becomes a label, an image, an overlay of both or a box with both, made anew on
 * each call for the caller to put into its button. The text colour is read once, while the image
 * is built, so a template image has to be rebuilt when the theme changes.
 */
#include "gtk/ButtonFace.h"

#include <algorithm>
#include <cmath>

#include "gtk/Fonts.h"
#include "gtk/Textures.h"

namespace qv::ui::gtk {
namespace {

GtkWidget* newImageWidget(const Image& image, GtkWidget* owner) {
    GdkRGBA color;
    gtk_style_context_get_color(gtk_widget_get_style_context(owner), &color);
    const auto texture = textureFromImage(image, Color{color.red, color.green, color.blue, color.alpha});
    GtkWidget* widget = gtk_image_new_from_paintable(GDK_PAINTABLE(texture.get()));
    const double side = std::max(image.size().width, image.size().height);
    // GtkImage takes one size for a square, so the longer side is used: a 16 by 12 image gets 16.
    gtk_image_set_pixel_size(GTK_IMAGE(widget), static_cast<int>(std::lround(side)));
    return widget;
}

GtkWidget* newTitleWidget(const ButtonFace& face) {
    GtkWidget* label = gtk_label_new(face.title.c_str());
    setLabelFont(GTK_LABEL(label), face.font);
    return label;
}

}  // namespace

GtkWidget* newButtonFaceWidget(const ButtonFace& face, GtkWidget* owner) {
    const bool showsImage = face.image && face.imagePosition != ImagePosition::NoImage;
    if (!showsImage) return newTitleWidget(face);
    // An image with an empty title is shown alone; in a box, the empty label and the spacing would
    // push it off centre.
    if (face.imagePosition == ImagePosition::ImageOnly || face.title.empty()) return newImageWidget(*face.image, owner);
    if (face.imagePosition == ImagePosition::ImageOverlaps) {
        GtkWidget* overlay = gtk_overlay_new();
        // The overlay takes its size from this main child, so a long title does not widen the
        // button.
        gtk_overlay_set_child(GTK_OVERLAY(overlay), newImageWidget(*face.image, owner));
        gtk_overlay_add_overlay(GTK_OVERLAY(overlay), newTitleWidget(face));
        return overlay;
    }
    const bool vertical =
        face.imagePosition == ImagePosition::ImageAbove || face.imagePosition == ImagePosition::ImageBelow;
    GtkWidget* box = gtk_box_new(vertical ? GTK_ORIENTATION_VERTICAL : GTK_ORIENTATION_HORIZONTAL, 4);
    gtk_widget_set_halign(box, GTK_ALIGN_CENTER);
    gtk_widget_set_valign(box, GTK_ALIGN_CENTER);
    // For the other positions that get this far the title comes first.
    const bool imageFirst =
        face.imagePosition == ImagePosition::ImageLeft || face.imagePosition == ImagePosition::ImageAbove;
    GtkWidget* image = newImageWidget(*face.image, owner);
    GtkWidget* title = newTitleWidget(face);
    gtk_box_append(GTK_BOX(box), imageFirst ? image : title);
    gtk_box_append(GTK_BOX(box), imageFirst ? title : image);
    return box;
}

// Each class is either added or removed, so calling this again on the same button leaves no class
// from its earlier look.
void setButtonLook(GtkWidget* button, BezelStyle style, bool bordered, bool isDefault) {
    // Textured and borderless buttons sit in toolbars and on images: GTK draws those flat.
    const bool flat = !bordered || style == BezelStyle::TexturedRounded || style == BezelStyle::TexturedSquare ||
                      style == BezelStyle::Recessed || style == BezelStyle::Inline;
    if (flat)
        gtk_widget_add_css_class(button, "flat");
    else
        gtk_widget_remove_css_class(button, "flat");
    if (style == BezelStyle::Circular || style == BezelStyle::HelpButton)
        gtk_widget_add_css_class(button, "circular");
    else
        gtk_widget_remove_css_class(button, "circular");
    // The button that answers Return is the window's default one, as on the platform.
    if (isDefault)
        gtk_widget_add_css_class(button, "suggested-action");
    else
        gtk_widget_remove_css_class(button, "suggested-action");
}

}  // namespace qv::ui::gtk
