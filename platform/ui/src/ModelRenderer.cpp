/*
 * Draws a view and its subviews from the model's state alone, using cairo for shapes and images
 * and Pango for text. renderView makes a surface at the view's backing scale and starts drawView,
 * which paints the background, then what the kind of view calls for, then calls itself for each
 * visible subview. The model's rectangles are y up and are flipped on the way, so the drawing
 * helpers work in y down coordinates with the origin at the view's top left corner.
 */
#include "ModelRenderer.h"

#include <algorithm>
#include <cmath>

#include "CairoImage.h"
#include "PangoText.h"
#include "qv/glib/GPointer.h"
#include "qv/ui/Button.h"
#include "qv/ui/ImageView.h"
#include "qv/ui/PopUpButton.h"
#include "qv/ui/TextField.h"
#include "qv/ui/View.h"

namespace qv::ui {
namespace {

constexpr Color Black{0, 0, 0, 1};
constexpr Color Grey{0.5, 0.5, 0.5, 1};
constexpr Color White{1, 1, 1, 1};
constexpr Color Face{0.93, 0.93, 0.93, 1};
constexpr Color Border{0.6, 0.6, 0.6, 1};

void setColor(cairo_t* cairo, Color color, double fraction = 1) {
    cairo_set_source_rgba(cairo, color.red, color.green, color.blue, color.alpha * fraction);
}

// Cairo's user space here is the view's bounds, y down.
Rect flipped(Rect rect, double height) { return {rect.x, height - rect.maxY(), rect.width, rect.height}; }

void fillRect(cairo_t* cairo, Rect rect, Color color) {
    cairo_rectangle(cairo, rect.x, rect.y, rect.width, rect.height);
    setColor(cairo, color);
    cairo_fill(cairo);
}

void strokeRect(cairo_t* cairo, Rect rect, Color color) {
    // Moved in by half a unit so the line, one unit wide, stays inside rect: for a width of 10 the
    // path runs from 0.5 to 9.5 and the stroke covers 0 to 10. At scale 1 this also fills whole
    // pixels instead of blurring over two.
    cairo_rectangle(cairo, rect.x + 0.5, rect.y + 0.5, std::max(0.0, rect.width - 1), std::max(0.0, rect.height - 1));
    setColor(cairo, color);
    cairo_set_line_width(cairo, 1);
    cairo_stroke(cairo);
}

// Text in the measuring context's fonts, so it lands where the metrics say. A width of zero or
// less draws one line; so does a truncating one, ended with an ellipsis where it is too wide.
void drawText(cairo_t* cairo, const std::string& text, const Font& font, Rect area, Color color, bool centred,
              double fraction, bool truncating = false) {
    if (text.empty()) return;
    glib::GObjectPtr<PangoLayout> layout(pango_layout_new(measuringContext()));
    pango_layout_set_font_description(layout.get(), fontDescription(font));
    pango_layout_set_text(layout.get(), text.c_str(), -1);
    // Centred text is given no width, so it neither wraps nor gets an ellipsis; the clip below
    // cuts off what does not fit.
    if (!centred && area.width > 0) {
        if (truncating)
            pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
        else
            pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
        pango_layout_set_width(layout.get(), pangoWidth(area.width));
    }
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    // Pango measures in units of 1/PANGO_SCALE, with PANGO_SCALE being 1024: a logical width of
    // 20480 is 20 points.
    double width = double(logical.width) / PANGO_SCALE, height = double(logical.height) / PANGO_SCALE;
    double x = centred ? area.x + (area.width - width) / 2 : area.x;
    double y = centred ? area.y + (area.height - height) / 2 : area.y;
    cairo_save(cairo);
    cairo_rectangle(cairo, area.x, area.y, area.width, area.height);
    cairo_clip(cairo);
    // Pango draws the layout with its top left corner at the current point, not with its baseline
    // there.
    cairo_move_to(cairo, x, y);
    setColor(cairo, color, fraction);
    pango_cairo_show_layout(cairo, layout.get());
    cairo_restore(cairo);
}

// An image fitted into area (y down) without distortion, centred.
void drawFitted(cairo_t* cairo, const Image& image, Rect area, double fraction) {
    Size size = image.size();
    if (size.width <= 0 || size.height <= 0) return;
    // The 1.0 keeps small images from being enlarged. An image of 64 by 32 in an area of 32 by 32
    // gets the scale 0.5, so it is drawn 32 by 16 with 8 left free above and below.
    double scale = std::min({1.0, area.width / size.width, area.height / size.height});
    double width = size.width * scale, height = size.height * scale;
    paintImage(cairo, image, {area.x + (area.width - width) / 2, area.y + (area.height - height) / 2, width, height},
               fraction);
}

void drawButton(cairo_t* cairo, const Button& button, Rect bounds) {
    double fraction = button.isEnabled() ? 1 : 0.5;
    if (button.isBordered()) {
        fillRect(cairo, bounds, Face);
        strokeRect(cairo, bounds, Border);
    }
    std::string title = button.title();
    // A pop-up button shows its selected item in place of the button's own title.
    if (auto* popUp = dynamic_cast<const PopUpButton*>(&button)) title = popUp->titleOfSelectedItem();
    bool imageOnly = button.imagePosition() == ImagePosition::ImageOnly || title.empty();
    if (button.image() && button.imagePosition() != ImagePosition::NoImage) {
        if (imageOnly) {
            drawFitted(cairo, *button.image(), bounds, fraction);
            return;
        }
        // Any position other than ImageOnly and NoImage puts the image in a square at the left.
        // With bounds 100 wide and 20 high the square spans 4 to 24, and the title is centred in
        // the remaining 76.
        Rect imageArea{bounds.x + 4, bounds.y, bounds.height, bounds.height};
        drawFitted(cairo, *button.image(), imageArea, fraction);
        bounds.x += imageArea.width + 4;
        bounds.width = std::max(0.0, bounds.width - imageArea.width - 4);
    }
    drawText(cairo, title, button.font(), bounds, Black, true, fraction);
}

void drawTextField(cairo_t* cairo, const TextField& field, Rect bounds) {
    if (field.drawsBackground()) fillRect(cairo, bounds, White);
    if (field.isBezeled() || field.isBordered()) strokeRect(cairo, bounds, Border);
    // The field answers in its own y up bounds, so the rectangle is flipped before text is placed
    // in it.
    Rect area = flipped(field.titleRectForBounds(field.bounds()), field.bounds().height);
    double fraction = field.isEnabled() ? 1 : 0.5;
    // The placeholder shows only while the value is empty. It wraps whatever the field's line
    // break mode, since truncation is passed on for the value alone.
    if (!field.stringValue().empty()) {
        drawText(cairo, field.stringValue(), field.font(), area, field.textColor().value_or(Black), false, fraction,
                 field.lineBreakMode() == LineBreakMode::TruncatingTail);
    } else if (field.placeholderString()) {
        drawText(cairo, *field.placeholderString(), field.font(), area, Grey, false, fraction);
    }
}

void drawView(cairo_t* cairo, const View& view) {
    Rect bounds = view.bounds();
    Rect area{0, 0, bounds.width, bounds.height};
    if (auto color = view.backgroundColor()) fillRect(cairo, area, *color);
    // The static casts below trust kind() to match the object's class; a view that reports a kind
    // it does not derive from would be read as the wrong type.
    switch (view.kind()) {
        case ViewKind::Button:
        case ViewKind::PopUpButton:
            drawButton(cairo, static_cast<const Button&>(view), area);
            break;
        case ViewKind::TextField:
        case ViewKind::SearchField:
            drawTextField(cairo, static_cast<const TextField&>(view), area);
            break;
        case ViewKind::ImageView: {
            const auto& imageView = static_cast<const ImageView&>(view);
            if (imageView.image()) {
                Rect rect = flipped(imageView.imageRectForBounds(bounds), bounds.height);
                paintImage(cairo, *imageView.image(), rect, 1);
            }
            break;
        }
        case ViewKind::Plain:
        case ViewKind::ScrollView:
        case ViewKind::Custom:
            // These kinds add nothing of their own: only their background and subviews appear.
            break;
    }
    // Later subviews are painted over earlier ones, so the order of the list is the stacking
    // order. Skipping a hidden one leaves out everything beneath it in the tree as well.
    for (const auto& subview : view.subviews()) {
        if (subview->isHidden()) continue;
        Rect frame = subview->frame();
        cairo_save(cairo);
        // Moves the origin to the subview's top left corner: in a view 100 high, a frame at y 10
        // with height 20 starts 70 down. The clip that follows adds to those already in force, so
        // a subview cannot paint outside any of its superviews, and the restore undoes both for
        // the next sibling.
        cairo_translate(cairo, frame.x, bounds.height - frame.maxY());
        cairo_rectangle(cairo, 0, 0, frame.width, frame.height);
        cairo_clip(cairo);
        drawView(cairo, *subview);
        cairo_restore(cairo);
    }
}

}  // namespace

Image renderView(const View& view) {
    Rect bounds = view.bounds();
    double scale = view.backingScaleFactor();
    if (scale <= 0) scale = 1;
    // At least one pixel each way, so a view with empty bounds still yields a surface.
    int width = std::max(1, int(std::ceil(bounds.width * scale)));
    int height = std::max(1, int(std::ceil(bounds.height * scale)));
    CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    {
        // The context lives only in this block, so drawing is finished and the context gone before
        // the surface is read.
        CairoPtr cairo(cairo_create(surface.get()));
        cairo_scale(cairo.get(), scale, scale);
        // A new surface starts out transparent, so a hidden view gives a blank image of the usual
        // size.
        if (!view.isHidden()) drawView(cairo.get(), view);
    }
    return imageFromSurface(surface.get(), bounds.size());
}

}  // namespace qv::ui
