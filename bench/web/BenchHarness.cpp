#include "BenchHarness.h"

#include <algorithm>
#include <cstdio>

namespace qv::web::bench {

bool runUntil(const std::function<bool()>& done, std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        g_main_context_iteration(nullptr, TRUE);
    }
    return true;
}

bool compare(const std::string& title, std::vector<Variant> variants, int samples) {
    std::vector<std::vector<double>> times(variants.size());
    for (int round = 0; round < samples + 1; ++round) {  // round 0 warms up and is not counted
        for (std::size_t index = 0; index < variants.size(); ++index) {
            const auto start = std::chrono::steady_clock::now();
            if (!variants[index].sample()) {
                std::printf("%s: %s failed\n", title.c_str(), variants[index].name.c_str());
                return false;
            }
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            if (round > 0) times[index].push_back(took.count());
        }
    }
    std::vector<double> medians, minima;
    for (auto& sampleTimes : times) {
        std::sort(sampleTimes.begin(), sampleTimes.end());
        medians.push_back(sampleTimes[sampleTimes.size() / 2]);
        minima.push_back(sampleTimes.front());
    }
    // The minimum is the steadier figure on a loaded machine; both are printed.
    std::printf("%s (%d samples)\n", title.c_str(), samples);
    std::printf("  %-52s %10s %7s %10s %7s\n", "", "median", "ratio", "min", "ratio");
    for (std::size_t index = 0; index < variants.size(); ++index) {
        std::printf("  %-52s %7.1f ms %7.3f %7.1f ms %7.3f\n", variants[index].name.c_str(), medians[index],
                    medians[index] / medians.back(), minima[index], minima[index] / minima.back());
    }
    return true;
}

WebKitWebView* makeBareWebView(WebKitUserContentManager* manager) {
    return WEBKIT_WEB_VIEW(
        g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", manager, nullptr)));
}

}  // namespace qv::web::bench
