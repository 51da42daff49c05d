// The shared number formatter against ICU called directly with the same settings, formatting
// and parsing, from 1 and 8 threads. As with the dates, the direct side gives each thread an ICU
// formatter of its own, since ICU's are not thread-safe.
#include <QVKit/QVNumberFormatter.h>

#include <benchmark/benchmark.h>

#include <unicode/fmtable.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>

#include <memory>
#include <string>

namespace {

using qv::kit::QVNumberFormatter;

// Both sides work on this one value. Its five fraction digits fit under the limit of eight, so
// none are rounded away.
const qv::core::Value sampleNumber(1234.56789);

// What the kit's formatter builds: the locale's plain decimal format, no grouping, at most 8
// fraction digits.
std::unique_ptr<icu::NumberFormat> directFormatter(QVNumberFormatter& kit) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(
        icu::NumberFormat::createInstance(icu::Locale(kit.locale().c_str()), status));
    // ICU's defaults would group and round to three fraction digits, giving 1,234.568 in an
    // English locale; with these two settings the same number comes out as 1234.56789.
    format->setGroupingUsed(false);
    format->setMaximumFractionDigits(8);
    return format;
}

void kitFormat(benchmark::State& state) {
    const auto formatter = QVNumberFormatter::sharedNumberFormatter();
    for (auto _ : state) benchmark::DoNotOptimize(formatter->convertToString(sampleNumber));
    state.SetItemsProcessed(state.iterations());
}

void icuFormat(benchmark::State& state) {
    // Each benchmark thread runs this function itself, so this local is that thread's own
    // formatter, built before the loop and left out of the timing.
    const auto format = directFormatter(*QVNumberFormatter::sharedNumberFormatter());
    const double number = *sampleNumber.number();
    for (auto _ : state) {
        icu::UnicodeString text;
        format->format(number, text);
        // toUTF8String appends, so the string must start empty on each pass or it would keep
        // growing.
        std::string utf8;
        benchmark::DoNotOptimize(text.toUTF8String(utf8));
    }
    state.SetItemsProcessed(state.iterations());
}

void kitParse(benchmark::State& state) {
    const auto formatter = QVNumberFormatter::sharedNumberFormatter();
    const std::string text = formatter->convertToString(sampleNumber);
    // Checked once before timing; after SkipWithError the loop below does not run, so a failing
    // parse is reported as an error instead of a speed.
    if (!formatter->convertFromString(text)) state.SkipWithError("the formatter cannot read its own text");
    for (auto _ : state) benchmark::DoNotOptimize(formatter->convertFromString(text));
    state.SetItemsProcessed(state.iterations());
}

void icuParse(benchmark::State& state) {
    const auto kit = QVNumberFormatter::sharedNumberFormatter();
    const auto format = directFormatter(*kit);
    const std::string text = kit->convertToString(sampleNumber);
    for (auto _ : state) {
        // Converted inside the loop, so the cost of going from UTF-8 to ICU's UTF-16 counts as
        // part of the parse.
        const icu::UnicodeString source = icu::UnicodeString::fromUTF8(text);
        icu::Formattable result;
        // A successful parse moves the position past the text it read, so each pass needs a new
        // one at 0.
        icu::ParsePosition position(0);
        format->parse(source, result, position);
        UErrorCode status = U_ZERO_ERROR;
        benchmark::DoNotOptimize(result.getDouble(status));
    }
    state.SetItemsProcessed(state.iterations());
}

// The initializer registers the benchmarks during static initialization; the bool exists only to
// make it run.
const bool registered = [] {
    const struct {
        const char* name;
        void (*body)(benchmark::State&);
    } bodies[] = {{"number/QVNumberFormatter/format/kit", kitFormat},
                  {"number/QVNumberFormatter/format/icu", icuFormat},
                  {"number/QVNumberFormatter/parse/kit", kitParse},
                  {"number/QVNumberFormatter/parse/icu", icuParse}};
    // Four bodies at two thread counts give eight runs, measured by wall clock.
    for (const auto& body : bodies)
        benchmark::RegisterBenchmark(body.name, body.body)->Threads(1)->Threads(8)->UseRealTime();
    return true;
}();

}  // namespace
