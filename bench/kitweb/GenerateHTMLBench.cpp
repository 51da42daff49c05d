// generateHTML of a 100 KB template with 20 style sheets, and the pieces it is made of: the
// re-colouring and registering of the style sheets (loadStyles), the link tags (buildCSS), and
// the head and body rewriting of the template (formatHTML).
#include <QVKit/QVWebView.h>

#include <benchmark/benchmark.h>

#include <qv/ui/Application.h>

#include <string>

namespace {

constexpr int styleSheetCount = 20;
constexpr std::size_t templateSize = 100 * 1024;

// A style sheet of about 4 KB whose colours are placeholders, as the kit's own are.
std::string styleSheet(int index) {
    std::string text;
    for (int rule = 0; text.size() < 4096; ++rule) {
        text += ".s" + std::to_string(index) + "r" + std::to_string(rule) +
                " { color: <textColor>; background: <controlColor>; border: 1px solid <separatorColor>;"
                " box-shadow: 0 1px 1px <shadowColor>; }\n";
    }
    return text;
}

std::string pageTemplate() {
    std::string text = "<!DOCTYPE html>\n<html>\n<head>\n<title>Report</title>\n</head>\n<body>\n";
    for (int row = 0; text.size() < templateSize - 64; ++row) {
        text += "<p class=\"row\">Directory " + std::to_string(row) + " uses <b>" + std::to_string(row * 512) +
                "</b> blocks</p>\n";
    }
    return text + "</body>\n</html>\n";
}

struct Page {
    std::shared_ptr<qv::kit::QVWebView> view = qv::kit::QVWebView::make({0, 0, 800, 600});
    std::string htmlTemplate = pageTemplate();
    qv::core::Data bytes{htmlTemplate.begin(), htmlTemplate.end()};

    Page() {
        view->setAppearance("Aqua");
        view->setDynamicURLPrefix("qvtp://source");
        for (int i = 0; i < styleSheetCount; ++i) {
            const std::string css = styleSheet(i);
            view->addDynamicCSSResource("Sheet" + std::to_string(i), qv::core::Data(css.begin(), css.end()));
        }
        view->appearanceManager()->reset();
    }
};

Page& page() {
    static Page shared;
    return shared;
}

void BM_generateHTML(benchmark::State& state) {
    auto& p = page();
    for (auto _ : state) benchmark::DoNotOptimize(p.view->generateHTML(p.bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * p.bytes.size()));
}
BENCHMARK(BM_generateHTML)->Unit(benchmark::kMicrosecond);

void BM_loadStyles(benchmark::State& state) {
    auto& p = page();
    for (auto _ : state) p.view->loadStyles();
}
BENCHMARK(BM_loadStyles)->Unit(benchmark::kMicrosecond);

void BM_formatCSSDataOneSheet(benchmark::State& state) {
    auto& p = page();
    const auto& source = p.view->dynamicCSSResources().begin()->second;
    for (auto _ : state) benchmark::DoNotOptimize(p.view->appearanceManager()->formatCSSData(source));
}
BENCHMARK(BM_formatCSSDataOneSheet)->Unit(benchmark::kMicrosecond);

void BM_buildCSS(benchmark::State& state) {
    auto& p = page();
    for (auto _ : state) benchmark::DoNotOptimize(p.view->buildCSS("qvtp://source"));
}
BENCHMARK(BM_buildCSS)->Unit(benchmark::kMicrosecond);

void BM_formatHTML(benchmark::State& state) {
    auto& p = page();
    const std::string css = p.view->buildCSS("qvtp://source");
    for (auto _ : state) benchmark::DoNotOptimize(p.view->formatHTML(p.htmlTemplate, css));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * p.htmlTemplate.size()));
}
BENCHMARK(BM_formatHTML)->Unit(benchmark::kMicrosecond);

// The floor: one copy of the template, as decoding and encoding each make.
void BM_copyTemplate(benchmark::State& state) {
    auto& p = page();
    for (auto _ : state) {
        std::string copy(p.bytes.begin(), p.bytes.end());
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_copyTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // No window is shown; the view only needs the toolkit's model.
    qv::ui::Application::useHeadlessBackend();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
