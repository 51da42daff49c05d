/*
 * Builds the toolkit's Pango context and cairo font options on first use, and turns toolkit fonts
 * into cached Pango descriptions. Both the context and the options have hinting switched off, so
 * text drawn with the options agrees with text measured through the context. The mutex guards the
 * description cache alone, not the context.
 */
#include "PangoText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <mutex>

#include "qv/cairo/CairoPointer.h"

namespace qv::ui {
namespace {

struct FontKey {
    std::string family;
    double size;
    int weight;
    auto operator<=>(const FontKey&) const = default;
};

struct PangoSetup {
    PangoSetup() {
        fontMap = pango_cairo_font_map_new();
        context = pango_font_map_create_context(fontMap);
        options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(context, options);
        // Fractional positions: widths add up the same however the text is split.
        pango_context_set_round_glyph_positions(context, FALSE);
    }
    // Lives for the process: fonts are wanted until the last window goes, and fontconfig's
    // own caches outlive us anyway.
    PangoFontMap* fontMap;
    PangoContext* context;
    cairo_font_options_t* options;
    std::mutex descriptionsLock;
    std::map<FontKey, cairo::CairoUniquePtr<PangoFontDescription>, std::less<>> descriptions;
};

// Allocated with new and never deleted, so no static destructor frees the context while other code
// still measures or draws at exit.
PangoSetup& setup() {
    static PangoSetup* instance = new PangoSetup;
    return *instance;
}

}  // namespace

PangoContext* measuringContext() { return setup().context; }

const cairo_font_options_t* measuringFontOptions() { return setup().options; }

int pangoWidth(double width) {
    double units = std::max(width, 0.0) * PANGO_SCALE;
    // Written as a negated "less than" so that NaN, which fails every comparison, also gives -1. A
    // width of 10 gives 10 * 1024 = 10240 units.
    if (!(units < static_cast<double>(std::numeric_limits<int>::max()))) return -1;
    return static_cast<int>(std::lround(units));
}

// Entries are never erased and the map owns each description through a pointer, so the result
// stays valid while other fonts are added.
const PangoFontDescription* fontDescription(const Font& font) {
    auto& descriptions = setup().descriptions;
    std::lock_guard lock(setup().descriptionsLock);
    FontKey key{font.family(), font.pointSize(), static_cast<int>(font.weight())};
    auto found = descriptions.find(key);
    if (found != descriptions.end()) return found->second.get();
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, font.family().c_str());
    pango_font_description_set_absolute_size(description, font.pointSize() * PANGO_SCALE);
    pango_font_description_set_weight(description, static_cast<PangoWeight>(font.weight()));
    descriptions.emplace(std::move(key), description);
    return description;
}

}  // namespace qv::ui
