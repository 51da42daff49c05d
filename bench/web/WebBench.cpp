// qv_web_bench: our web engines against the same work written directly on WebKitGTK, in one
// run. Usage: qv_web_bench [samples [roundtrips|serving]] (default 7 samples, both comparisons;
// one alone is easier to profile).

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <gtk/gtk.h>

namespace qv::web::bench {
bool benchRoundTrips(int samples);
bool benchServing(int samples);
}  // namespace qv::web::bench

int main(int argc, char** argv) {
    // WebKitGTK refuses its sandbox as root.
    if (geteuid() == 0) setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 1);
    if (!gtk_init_check()) {
        std::fprintf(stderr, "qv_web_bench needs a display (run it under xvfb-run)\n");
        return 1;
    }
    const int samples = argc > 1 ? std::atoi(argv[1]) : 7;
    const char* only = argc > 2 ? argv[2] : nullptr;
    if (samples < 1 || (only && std::strcmp(only, "roundtrips") != 0 && std::strcmp(only, "serving") != 0)) {
        std::fprintf(stderr, "usage: qv_web_bench [samples [roundtrips|serving]]\n");
        return 2;
    }
    bool ok = true;
    if (!only || std::strcmp(only, "roundtrips") == 0) ok = qv::web::bench::benchRoundTrips(samples);
    if (ok && (!only || std::strcmp(only, "serving") == 0)) ok = qv::web::bench::benchServing(samples);
    return ok ? 0 : 1;
}
