#include "qv/ui/TextMetrics.h"

#include <cmath>
#include <mutex>
#include <string>

#include "PangoText.h"
#include "qv/core/UTF8.h"
#include "qv/glib/GPointer.h"

namespace qv::ui {
namespace {

// One layout, reused: Pango keeps its font and attribute state between calls with the same
// description, so a measurement costs only the layout of the text itself.
struct Measurer {
    // Guards the layout, which two threads must not set up and read at once.
    std::mutex lock;
    glib::GObjectPtr<PangoLayout> layout{pango_layout_new(measuringContext())};
};

Measurer& measurer() {
    // Allocated and never deleted, so measuring still works while other static objects are being
    // destroyed at exit.
    static Measurer* instance = new Measurer;
    return *instance;
}

// Pango refuses malformed UTF-8 outright; measure it with replacement characters instead.
void setText(PangoLayout* layout, std::string_view text) {
    if (core::isValidUTF8(text)) {
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
        return;
    }
    // The repaired copy can differ in length from the input, so it is passed as a terminated
    // string with length -1.
    glib::GUniquePtr<gchar> valid(g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())));
    pango_layout_set_text(layout, valid.get(), -1);
}

double points(int pangoUnits) { return static_cast<double>(pangoUnits) / PANGO_SCALE; }

}  // namespace

Size sizeOfLine(std::string_view text, const Font& font) {
    Measurer& m = measurer();
    std::lock_guard guard(m.lock);
    PangoLayout* layout = m.layout.get();
    pango_layout_set_font_description(layout, fontDescription(font));
    // -1 turns wrapping off; without it, a width left by wrappedTextHeight() would break this
    // line.
    pango_layout_set_width(layout, -1);
    setText(layout, text);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return {points(logical.width), points(logical.height)};
}

double wrappedTextHeight(std::string_view text, const Font& font, double width, double containerHeight) {
    if (text.empty()) return 0;
    Measurer& m = measurer();
    std::lock_guard guard(m.lock);
    PangoLayout* layout = m.layout.get();
    pango_layout_set_font_description(layout, fontDescription(font));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_width(layout, pangoWidth(width));
    setText(layout, text);

    double sum = 0;
    const int lineCount = pango_layout_get_line_count(layout);
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    for (int index = 0;; ++index) {
        // After a final line feed (or other paragraph end) Pango lays out an empty line that
        // holds no character: the text ends on the line before it.
        if (index > 0 && index == lineCount - 1 && pango_layout_iter_get_line_readonly(iter)->length == 0) break;
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        if (points(logical.y + logical.height) > containerHeight) break;
        sum += std::round(points(logical.height));
        if (!pango_layout_iter_next_line(iter)) break;
    }
    pango_layout_iter_free(iter);
    return sum;
}

}  // namespace qv::ui
