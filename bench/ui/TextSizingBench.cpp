// wrappedContentSize of a long text, and the measuring the alert does before it builds its
// window, against the same layouts made with Pango directly: one font map and context set up
// as the toolkit sets its own up (metric hinting off, fractional glyph positions), the same
// font description, the same widths. The pairs differ only in the side: kit or pango.
#include <QVKit/QVTextSizing.h>

#include "alert/QVAlertLayout.h"

#include <qv/ui/HeadlessDriver.h>
#include <qv/ui/Screen.h>
#include <qv/ui/TextField.h>
#include <qv/ui/TextMetrics.h>

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <string>

namespace {

std::string longText(std::size_t length) {
    static const std::string words =
        "The largest folders of the scan, their sizes and the applications that own them. Cache folders "
        "grow quietly; mail archives and disk images take the most room. ";
    std::string text;
    while (text.size() < length) text += words;
    text.resize(length);
    return text;
}

const std::string kText = longText(10000);
constexpr double kFieldWidth = 286;  // the informative text of a one-button alert

// Pango on its own, set up as the toolkit sets up its measuring context.
struct DirectPango {
    DirectPango() {
        fontMap = pango_cairo_font_map_new();
        context = pango_font_map_create_context(fontMap);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(context, FALSE);
    }
    PangoFontDescription* font(double size, PangoWeight weight) const {
        PangoFontDescription* description = pango_font_description_new();
        pango_font_description_set_family(description, qv::ui::Font::systemFamily().c_str());
        pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
        pango_font_description_set_weight(description, weight);
        return description;
    }
    // The sum of the rounded line heights of text wrapped to width.
    double wrappedHeight(const std::string& text, const PangoFontDescription* description, double width) const {
        PangoLayout* layout = pango_layout_new(context);
        pango_layout_set_font_description(layout, description);
        pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
        double sum = 0;
        PangoLayoutIter* iter = pango_layout_get_iter(layout);
        do {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(iter, nullptr, &logical);
            sum += std::round(static_cast<double>(logical.height) / PANGO_SCALE);
        } while (pango_layout_iter_next_line(iter));
        pango_layout_iter_free(iter);
        g_object_unref(layout);
        return sum;
    }
    qv::ui::Size lineSize(const std::string& text, const PangoFontDescription* description) const {
        PangoLayout* layout = pango_layout_new(context);
        pango_layout_set_font_description(layout, description);
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        g_object_unref(layout);
        return {static_cast<double>(logical.width) / PANGO_SCALE, static_cast<double>(logical.height) / PANGO_SCALE};
    }
    PangoFontMap* fontMap;
    PangoContext* context;
};

const DirectPango& direct() {
    static const DirectPango* instance = new DirectPango;
    return *instance;
}

void setUpToolkit() {
    static const bool done = [] {
        qv::ui::HeadlessDriver::install();
        qv::ui::HeadlessDriver::setMainScreen(qv::ui::Screen({0, 0, 1440, 100000}, {0, 0, 1440, 100000}, 1));
        return true;
    }();
    (void)done;
}

void wrappedKit(benchmark::State& state) {
    setUpToolkit();
    auto field = qv::ui::TextField::make({0, 0, kFieldWidth, 20});
    field->setBezeled(false);
    field->setFont(qv::ui::Font::labelFont(11));
    field->setStringValue(kText);
    for (auto _ : state) benchmark::DoNotOptimize(qv::kit::wrappedContentSize(*field));
    state.SetItemsProcessed(state.iterations());
}

void wrappedPango(benchmark::State& state) {
    PangoFontDescription* font = direct().font(11, PANGO_WEIGHT_NORMAL);
    // The field's text area less 2 points of padding at either end, as the kit lays it out.
    const double width = kFieldWidth - 4 - 4;
    for (auto _ : state) benchmark::DoNotOptimize(direct().wrappedHeight(kText, font, width));
    state.SetItemsProcessed(state.iterations());
    pango_font_description_free(font);
}

const std::vector<std::string> kTitles = {"Delete", "Keep", "Cancel"};
const std::string kMessage = "Delete the scan report?";
const std::string kInformative = longText(600);

// What the alert measures before it builds its window: three titles, the message on one line,
// the informative text wrapped to its field.
void alertKit(benchmark::State& state) {
    setUpToolkit();
    namespace alert = qv::kit::alert;
    for (auto _ : state) {
        alert::AlertMeasurements measured;
        measured.titles = kTitles;
        for (const auto& title : kTitles)
            measured.titleSizes.push_back(qv::ui::sizeOfLine(title, qv::ui::Font::systemFont(13)));
        measured.messageHeight = qv::ui::sizeOfLine(kMessage, qv::ui::Font::boldSystemFont(13)).height;
        measured.screenHeight = 100000;
        measured.align = [](const qv::ui::Rect& rect) { return rect; };
        measured.informativeHeight = [](const qv::ui::Rect& frame) {
            return qv::ui::wrappedTextHeight(kInformative, qv::ui::Font::labelFont(11), frame.width - 8) + 3;
        };
        benchmark::DoNotOptimize(alert::layOutAlert(measured));
    }
    state.SetItemsProcessed(state.iterations());
}

void alertPango(benchmark::State& state) {
    PangoFontDescription* buttonFont = direct().font(13, PANGO_WEIGHT_NORMAL);
    PangoFontDescription* messageFont = direct().font(13, PANGO_WEIGHT_BOLD);
    PangoFontDescription* informativeFont = direct().font(11, PANGO_WEIGHT_NORMAL);
    for (auto _ : state) {
        double sum = 0;
        for (const auto& title : kTitles) sum += direct().lineSize(title, buttonFont).width;
        sum += direct().lineSize(kMessage, messageFont).height;
        sum += direct().wrappedHeight(kInformative, informativeFont, 286 - 8);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations());
    pango_font_description_free(buttonFont);
    pango_font_description_free(messageFont);
    pango_font_description_free(informativeFont);
}

}  // namespace

BENCHMARK(wrappedKit)->Name("text/wrapped10k/kit")->Unit(benchmark::kMillisecond);
BENCHMARK(wrappedPango)->Name("text/wrapped10k/pango")->Unit(benchmark::kMillisecond);
BENCHMARK(alertKit)->Name("text/alertmeasure/kit")->Unit(benchmark::kMicrosecond);
BENCHMARK(alertPango)->Name("text/alertmeasure/pango")->Unit(benchmark::kMicrosecond);
