// Each shared date formatter against ICU called directly with the same settings, formatting
// and parsing, from 1 and 8 threads. ICU's own formatters are not thread-safe, so the direct
// side gives each thread a formatter of its own: the figure the serial queue is measured by.
#include <QVKit/QVDateFormatter.h>

#include <benchmark/benchmark.h>

#include <unicode/datefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <functional>
#include <memory>

namespace {

using qv::foundation::DateFormatter;
using qv::kit::QVDateFormatter;

// Registers timing runs for eleven formatter classes during static initialisation, with four
// bodies per class: formatting and parsing through the kit, and the same through ICU. A table
// pairs a name with a function that fetches the shared formatter, and a body calls that function
// only when it runs. Google Benchmark enters a body once per thread, so the ICU bodies build a
// formatter local to their thread from the kit formatter's settings. All setup comes before the
// timed loop, and the one sample date feeds both sides.
const qv::core::Date sampleDate(631152000.25);  // 2021-01-01 00:00:00.250 GMT

// The two scales run in opposite directions, so the value is subtracted from 4: style 1 becomes 3,
// ICU's kShort, and style 4 becomes 0, kFull. Zero is handled apart because ICU's kNone is -1, not
// 4.
icu::DateFormat::EStyle icuStyle(DateFormatter::Style style) {
    return static_cast<icu::DateFormat::EStyle>(static_cast<int>(style) == 0 ? icu::DateFormat::kNone
                                                                             : 4 - static_cast<int>(style));
}

// An ICU formatter made straight from ICU with the kit formatter's pattern or styles,
// locale and time zone.
std::unique_ptr<icu::DateFormat> directFormatter(QVDateFormatter& kit) {
    const auto settings = kit.formatter();
    const icu::Locale locale(settings->locale().c_str());
    std::unique_ptr<icu::DateFormat> format;
    if (settings->dateStyle() != DateFormatter::Style::None || settings->timeStyle() != DateFormatter::Style::None) {
        auto dateStyle = icuStyle(settings->dateStyle());
        // kRelative is a single bit added to the style. A date style of kNone is -1, with every
        // bit already set, so it passes through unchanged.
        if (settings->doesRelativeDateFormatting())
            dateStyle = static_cast<icu::DateFormat::EStyle>(dateStyle | icu::DateFormat::kRelative);
        format.reset(icu::DateFormat::createDateTimeInstance(dateStyle, icuStyle(settings->timeStyle()), locale));
    } else {
        UErrorCode status = U_ZERO_ERROR;
        format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(settings->dateFormat()), locale,
                                                         status);
    }
    // The formatter takes ownership of the new zone, so nothing here deletes it.
    format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(settings->timeZone())));
    format->setLenient(false);
    return format;
}

using SharedFormatter = std::function<std::shared_ptr<QVDateFormatter>()>;

void kitFormat(benchmark::State& state, SharedFormatter shared) {
    const auto formatter = shared();
    for (auto _ : state) benchmark::DoNotOptimize(formatter->stringFromDate(sampleDate));
    state.SetItemsProcessed(state.iterations());
}

// The direct side also turns ICU's UTF-16 text into the UTF-8 string the kit hands out.
void icuFormat(benchmark::State& state, SharedFormatter shared) {
    const auto format = directFormatter(*shared());
    // UDate counts milliseconds from 1970, so the sample becomes 1609459200250.
    const UDate date = sampleDate.timeIntervalSince1970() * 1000.0;
    for (auto _ : state) {
        // Both strings start empty on each pass because format and toUTF8String append to their
        // target; reused strings would grow with the iteration count.
        icu::UnicodeString text;
        format->format(date, text);
        std::string utf8;
        benchmark::DoNotOptimize(text.toUTF8String(utf8));
    }
    state.SetItemsProcessed(state.iterations());
}

void kitParse(benchmark::State& state, SharedFormatter shared) {
    const auto formatter = shared();
    const std::optional<std::string> text = formatter->stringFromDate(sampleDate);
    // After SkipWithError the loop below runs no iterations, so a failed round trip is reported as
    // an error instead of a timing.
    if (!formatter->dateFromString(text)) state.SkipWithError("the formatter cannot read its own text");
    for (auto _ : state) benchmark::DoNotOptimize(formatter->dateFromString(text));
    state.SetItemsProcessed(state.iterations());
}

void icuParse(benchmark::State& state, SharedFormatter shared) {
    const auto kit = shared();
    const auto format = directFormatter(*kit);
    // The kit writes the text, so both parse bodies read the same input.
    const std::string text = kit->stringFromDate(sampleDate);
    for (auto _ : state) {
        const icu::UnicodeString source = icu::UnicodeString::fromUTF8(text);
        // Parsing advances the position, so each pass needs a new one at 0 to read from the start.
        icu::ParsePosition position(0);
        benchmark::DoNotOptimize(format->parse(source, position));
    }
    state.SetItemsProcessed(state.iterations());
}

struct NamedFormatter {
    const char* name;
    SharedFormatter shared;
};

// The cast compiles only for classes derived from QVDateFormatter. Fetching sits inside the
// lambda, so filling the table creates no formatter.
template <class Formatter>
NamedFormatter named(const char* name) {
    return {name, [] { return std::static_pointer_cast<QVDateFormatter>(Formatter::sharedDateFormatter()); }};
}

const NamedFormatter formatters[] = {
    named<QVDateFormatter>("QVDateFormatter"),
    named<qv::kit::QVSortableDateFormatter>("QVSortableDateFormatter"),
    named<qv::kit::QVISO8601DateFormatter>("QVISO8601DateFormatter"),
    named<qv::kit::QVFallbackDateFormatter>("QVFallbackDateFormatter"),
    named<qv::kit::QVRFC1123DateFormatter>("QVRFC1123DateFormatter"),
    named<qv::kit::QVShortDateFormatter>("QVShortDateFormatter"),
    named<qv::kit::QVDisplayDateFormatter>("QVDisplayDateFormatter"),
    named<qv::kit::QVFinderDateFormatter>("QVFinderDateFormatter"),
    named<qv::kit::QVDayOfYearFormatter>("QVDayOfYearFormatter"),
    named<qv::kit::QVDOSDateFormatter>("QVDOSDateFormatter"),
    named<qv::kit::QVDCDateFormatter>("QVDCDateFormatter"),
};

// The initialiser is run for its side effect. It must stay below the formatters table, since
// globals in one file are initialised in order of definition. Names come out like
// date/QVDOSDateFormatter/parse/icu.
const bool registered = [] {
    using Body = void (*)(benchmark::State&, SharedFormatter);
    const struct {
        const char* side;
        Body body;
    } bodies[] = {
        {"format/kit", kitFormat}, {"format/icu", icuFormat}, {"parse/kit", kitParse}, {"parse/icu", icuParse}};
    for (const auto& formatter : formatters)
        for (const auto& body : bodies)
            benchmark::RegisterBenchmark((std::string("date/") + formatter.name + "/" + body.side).c_str(), body.body,
                                         formatter.shared)
                ->Threads(1)
                ->Threads(8)
                ->UseRealTime();
    return true;
}();

}  // namespace
