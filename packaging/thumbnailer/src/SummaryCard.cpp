/*
 * Draws a list of text blocks as a fixed-layout card and writes it to a PNG, with cairo for the
 * shapes and Pango for the text. Everything is placed in canvas units under one scale set at the
 * start, so the helpers never see the pixel size. The frame and mark come first, then a clip to
 * the card's outline, then the blocks from top to bottom. Each block gets a style from its element
 * name and position, and its measured height moves the next one down.
 */
#include "SummaryCard.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <numbers>

#include "ReportPreview.h"
#include "qv/cairo/CairoPointer.h"
#include "qv/glib/GPointer.h"

namespace qv::thumbnailer {
namespace {

// The card is laid out on a 400-unit square and scaled to the thumbnail's size, so every size
// shows the same card.
constexpr double kCanvas = 400;
constexpr double kMargin = 14;
constexpr double kPadding = 18;

// Components run from 0 to 1, as cairo takes them.
struct Colour {
    double red, green, blue;
};
// The preview's light palette.
constexpr Colour kPage{0.953, 0.957, 0.965};
constexpr Colour kCard{1, 1, 1};
constexpr Colour kEdge{0.890, 0.898, 0.914};
constexpr Colour kInk{0.114, 0.129, 0.153};
constexpr Colour kMuted{0.404, 0.439, 0.486};
constexpr Colour kAccent{0.039, 0.400, 0.847};
constexpr Colour kTrack{0.902, 0.910, 0.925};

void setColour(cairo_t* cairo, Colour colour) { cairo_set_source_rgb(cairo, colour.red, colour.green, colour.blue); }

void roundedRectangle(cairo_t* cairo, double x, double y, double width, double height, double radius) {
    // Cairo's y axis points down, so -quarter is the top of a circle and growing angles run
    // clockwise. Each arc is joined to the one before by a straight side.
    constexpr double quarter = std::numbers::pi / 2;
    // Without a fresh sub-path, a line would run from any earlier current point to the first
    // corner.
    cairo_new_sub_path(cairo);
    cairo_arc(cairo, x + width - radius, y + radius, radius, -quarter, 0);
    cairo_arc(cairo, x + width - radius, y + height - radius, radius, 0, quarter);
    cairo_arc(cairo, x + radius, y + height - radius, radius, quarter, 2 * quarter);
    cairo_arc(cairo, x + radius, y + radius, radius, 2 * quarter, 3 * quarter);
    cairo_close_path(cairo);
}

// The mark of the preview's masthead: a three-quarter gauge with its needle.
void drawMark(cairo_t* cairo, double x, double y, double size) {
    const double centreX = x + size / 2;
    const double centreY = y + size / 2;
    const double radius = size * 0.4;
    cairo_set_line_width(cairo, size * 0.1);
    cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
    setColour(cairo, kTrack);
    cairo_arc(cairo, centreX, centreY, radius, 0, 2 * std::numbers::pi);
    cairo_stroke(cairo);
    setColour(cairo, kAccent);
    // Sweeps clockwise from the top, -90 to 144 degrees, over the full track circle. At size 40
    // the radius is 16 and the stroke 4, so the ring reaches 18 from the centre and stays within
    // its box.
    cairo_arc(cairo, centreX, centreY, radius, -std::numbers::pi / 2, std::numbers::pi * 0.8);
    cairo_stroke(cairo);
    cairo_set_line_width(cairo, size * 0.07);
    cairo_move_to(cairo, centreX, centreY);
    cairo_line_to(cairo, centreX + radius * 0.45, centreY - radius * 0.45);
    cairo_stroke(cairo);
}

// Sizes and spaces are in canvas units; text beyond maximumLines ends in an ellipsis.
struct TextStyle {
    double size;
    PangoWeight weight;
    Colour colour;
    int maximumLines;
    double spaceBefore;
};

// Position outranks the element: the first block drawn gets the title style whatever its tag, and
// a later h1 falls through to body style.
TextStyle styleFor(const std::string& element, bool isTitle) {
    if (isTitle) return {22, PANGO_WEIGHT_BOLD, kInk, 3, 0};
    if (element == "h2") return {11, PANGO_WEIGHT_BOLD, kMuted, 1, 10};
    if (element == "h3") return {13.5, PANGO_WEIGHT_BOLD, kInk, 2, 8};
    return {12, PANGO_WEIGHT_NORMAL, kMuted, 3, 4};
}

// Draws text from the top at y within width; the height it took.
double drawText(cairo_t* cairo, const std::string& text, const TextStyle& style, double x, double y, double width) {
    glib::GObjectPtr<PangoLayout> layout(pango_cairo_create_layout(cairo));
    const cairo::CairoUniquePtr<PangoFontDescription> font(pango_font_description_from_string("Sans"));
    // An absolute size ignores the font resolution, so text keeps its proportion to the card.
    pango_font_description_set_absolute_size(font.get(), style.size * PANGO_SCALE);
    pango_font_description_set_weight(font.get(), style.weight);
    pango_layout_set_font_description(layout.get(), font.get());
    pango_layout_set_width(layout.get(), static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    // A negative height counts lines per paragraph instead of Pango units; it takes effect only
    // with ellipsizing on.
    pango_layout_set_height(layout.get(), -style.maximumLines);
    pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
    pango_layout_set_text(layout.get(), text.c_str(), static_cast<int>(text.size()));
    setColour(cairo, style.colour);
    cairo_move_to(cairo, x, y);
    pango_cairo_show_layout(cairo, layout.get());
    int height = 0;
    pango_layout_get_size(layout.get(), nullptr, &height);
    return static_cast<double>(height) / PANGO_SCALE;
}

}  // namespace

core::Result<void> writeSummaryCard(const std::vector<TextBlock>& blocks, int size, const std::string& path) {
    const cairo::CairoUniquePtr<cairo_surface_t> surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size));
    const cairo::CairoUniquePtr<cairo_t> owner(cairo_create(surface.get()));
    cairo_t* cairo = owner.get();
    cairo_scale(cairo, size / kCanvas, size / kCanvas);

    setColour(cairo, kPage);
    // The new surface is transparent; this also covers the area outside the card's rounded
    // corners.
    cairo_paint(cairo);
    const double cardSize = kCanvas - 2 * kMargin;
    roundedRectangle(cairo, kMargin, kMargin, cardSize, cardSize, 14);
    setColour(cairo, kCard);
    // Keeps the path so that the edge can be stroked along it.
    cairo_fill_preserve(cairo);
    setColour(cairo, kEdge);
    cairo_set_line_width(cairo, 1.5);
    cairo_stroke(cairo);

    // The text column starts at 32, is 336 wide and ends at 368.
    const double left = kMargin + kPadding;
    const double width = cardSize - 2 * kPadding;
    const double bottom = kMargin + cardSize - kPadding;
    drawMark(cairo, left, kMargin + kPadding, 40);

    // The text goes down the card until it is full; what would cross its foot is left out.
    roundedRectangle(cairo, kMargin, kMargin, cardSize, cardSize, 14);
    cairo_clip(cairo);
    // The page's title first (what comes before it is the masthead's mark), then what follows.
    auto block = std::ranges::find(blocks, std::string("h1"), &TextBlock::element);
    // Without an h1 the first block serves as title; with no blocks at all the loop is skipped and
    // the card carries only its mark.
    if (block == blocks.end()) block = blocks.begin();
    // Starts at 84: the mark spans 32 to 72, and 12 units stay free below it.
    double y = kMargin + kPadding + 52;
    for (bool isTitle = true; block != blocks.end(); ++block, isTitle = false) {
        const TextStyle style = styleFor(block->element, isTitle);
        // Asks for room for the font size only, not the wrapped height; the clip holds longer
        // blocks inside the card. Body text (4 + 12) still starts from y = 352, since 368 does not
        // exceed the limit. Stopping, not skipping, keeps the blocks in reading order.
        if (y + style.spaceBefore + style.size > bottom) break;
        y += style.spaceBefore;
        y += drawText(cairo, block->text, style, left, y, width) + 2;
    }
    cairo_surface_flush(surface.get());
    // A surface that could not be created carries its error status to this call, so that failure
    // is reported here too.
    const cairo_status_t written = cairo_surface_write_to_png(surface.get(), path.c_str());
    if (written != CAIRO_STATUS_SUCCESS) {
        return core::failure(ThumbnailerErrorDomain, 2,
                             "cannot write " + path + ": " + cairo_status_to_string(written));
    }
    return {};
}

}  // namespace qv::thumbnailer
