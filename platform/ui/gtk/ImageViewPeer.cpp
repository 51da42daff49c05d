/*
 * Shows an ImageView in a GtkPicture. contentChanged carries the scaling, image and enabled state
 * from the model to the widget; the constructor calls it once for the first state. The texture is
 * made with the widget's current text colour, so a theme change repeats the work for template
 * images.
 */
#include "gtk/ControlPeers.h"
#include "gtk/GtkViewPeer.h"
#include "gtk/Textures.h"
#include "qv/ui/ImageView.h"

namespace qv::ui::gtk {
namespace {

GtkContentFit contentFit(ImageScaling scaling) {
    switch (scaling) {
        case ImageScaling::ProportionallyUpOrDown:
            return GTK_CONTENT_FIT_CONTAIN;
        case ImageScaling::AxesIndependently:
            return GTK_CONTENT_FIT_FILL;
        // GtkPicture cannot leave an image unscaled when it is larger than the view; shrinking
        // it to fit comes closest.
        case ImageScaling::None:
        case ImageScaling::ProportionallyDown:
            break;
    }
    return GTK_CONTENT_FIT_SCALE_DOWN;
}

// A GtkPicture, centred in the view and scaled as the image scaling says.
class ImageViewPeer final : public GtkViewPeer {
public:
    explicit ImageViewPeer(ImageView& view) : GtkViewPeer(view, gtk_picture_new()), myView(view) {
        // Without this the image's own size would be the picture's minimum, and a large image
        // could not fit a smaller frame.
        gtk_picture_set_can_shrink(GTK_PICTURE(widget()), TRUE);
        contentChanged();
    }

    void contentChanged() override {
        GtkViewPeer::contentChanged();
        GtkPicture* picture = GTK_PICTURE(widget());
        gtk_picture_set_content_fit(picture, contentFit(myView.imageScaling()));
        if (const auto& image = myView.image()) {
            GdkRGBA color;
            gtk_style_context_get_color(gtk_widget_get_style_context(widget()), &color);
            const auto texture = textureFromImage(*image, Color{color.red, color.green, color.blue, color.alpha});
            gtk_picture_set_paintable(picture, GDK_PAINTABLE(texture.get()));
        } else {
            // Clears the picture, or an image removed from the model would stay on screen.
            gtk_picture_set_paintable(picture, nullptr);
        }
        gtk_widget_set_sensitive(widget(), myView.isEnabled());
    }

private:
    // Images that are not templates skip the rebuild, as the theme does not alter them.
    void themeChanged() override {
        const auto& image = myView.image();
        if (image && image->isTemplate()) contentChanged();
    }

    // The same view the base class holds, kept here with its own type to reach the image
    // properties.
    ImageView& myView;
};

}  // namespace

std::unique_ptr<ViewPeer> makeImageViewPeer(ImageView& view) { return std::make_unique<ImageViewPeer>(view); }

}  // namespace qv::ui::gtk
