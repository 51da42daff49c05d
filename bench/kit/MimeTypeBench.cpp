// mimeTypeForPath from its cache, on first sight of an extension, and GIO asked directly.
#include <QVKit/QVString.h>

#include <benchmark/benchmark.h>

#include <gio/gio.h>

#include <atomic>
#include <string>

namespace {

// Every call gets an extension nobody has asked for, so each one misses the cache.
std::string freshPath() {
    // One atomic counter serves every thread and both uncached benchmarks, giving file.qvbench0,
    // file.qvbench1 and so on. It is never reset, so repeated runs do not reuse an extension.
    static std::atomic<unsigned long> counter = 0;
    return "file.qvbench" + std::to_string(counter++);
}

void kitCached(benchmark::State& state) {
    const std::string path = "/srv/site/page.html";
    // Looks the path up once before timing, so the loop does not include the first lookup.
    qv::kit::mimeTypeForPath(path);
    for (auto _ : state) benchmark::DoNotOptimize(qv::kit::mimeTypeForPath(path));
}
BENCHMARK(kitCached)->Name("mime/cached/kit")->Threads(1)->Threads(8)->UseRealTime();

void kitUncached(benchmark::State& state) {
    // The timing includes building the path, as it does in gioUncached, so the two stay
    // comparable.
    for (auto _ : state) benchmark::DoNotOptimize(qv::kit::mimeTypeForPath(freshPath()));
}
BENCHMARK(kitUncached)->Name("mime/uncached/kit")->UseRealTime();

void gioUncached(benchmark::State& state) {
    for (auto _ : state) {
        gboolean uncertain = FALSE;
        // With no data and size 0, GIO can judge by the file name alone.
        gchar* type = g_content_type_guess(freshPath().c_str(), nullptr, 0, &uncertain);
        gchar* mime = g_content_type_get_mime_type(type);
        benchmark::DoNotOptimize(mime);
        // Both strings were allocated for the caller, so each pass frees them, and that cost is
        // part of the timing.
        g_free(mime);
        g_free(type);
    }
}
BENCHMARK(gioUncached)->Name("mime/uncached/gio")->UseRealTime();

void gioKnown(benchmark::State& state) {
    for (auto _ : state) {
        gboolean uncertain = FALSE;
        // Same path as kitCached, passed as a literal, so no path building is timed.
        gchar* type = g_content_type_guess("/srv/site/page.html", nullptr, 0, &uncertain);
        gchar* mime = g_content_type_get_mime_type(type);
        benchmark::DoNotOptimize(mime);
        g_free(mime);
        g_free(type);
    }
}
BENCHMARK(gioKnown)->Name("mime/known/gio")->UseRealTime();

}  // namespace
