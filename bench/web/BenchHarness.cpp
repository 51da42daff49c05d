#include "BenchHarness.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace qv::web::bench {

bool runUntil(const std::function<bool()>& done, std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        g_main_context_iteration(nullptr, TRUE);
    }
    return true;
}

namespace {

double processCPUMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

bool compare(const std::string& title, std::vector<Variant> variants, int samples) {
    std::vector<std::vector<double>> wall(variants.size()), cpu(variants.size());
    for (int round = 0; round < samples + 1; ++round) {  // round 0 warms up and is not counted
        // Every other round runs the variants in reverse order, so what one leaves behind (garbage,
        // caches, a busy web process) does not always fall on the same neighbour.
        for (std::size_t step = 0; step < variants.size(); ++step) {
            const std::size_t index = round % 2 == 0 ? step : variants.size() - 1 - step;
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = processCPUMilliseconds();
            if (!variants[index].sample()) {
                std::printf("%s: %s failed\n", title.c_str(), variants[index].name.c_str());
                return false;
            }
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            if (round == 0) continue;
            wall[index].push_back(took.count());
            cpu[index].push_back(processCPUMilliseconds() - cpuStart);
        }
    }
    // Wall time is what a page sees; the process's CPU time is this process's share of the work
    // (where our layer runs; the web and network processes are not counted), steadier on a
    // loaded machine. The minimum of the wall times is printed too.
    std::printf("%s (%d samples)\n", title.c_str(), samples);
    std::printf("  %-52s %10s %6s %10s %6s %10s %6s\n", "", "wall med", "ratio", "wall min", "ratio", "cpu med",
                "ratio");
    const double baseWall = median(wall.back()), baseMin = *std::min_element(wall.back().begin(), wall.back().end());
    const double baseCPU = median(cpu.back());
    for (std::size_t index = 0; index < variants.size(); ++index) {
        const double medianWall = median(wall[index]);
        const double minimum = *std::min_element(wall[index].begin(), wall[index].end());
        const double medianCPU = median(cpu[index]);
        std::printf("  %-52s %7.1f ms %6.3f %7.1f ms %6.3f %7.1f ms %6.3f\n", variants[index].name.c_str(), medianWall,
                    medianWall / baseWall, minimum, minimum / baseMin, medianCPU, medianCPU / baseCPU);
    }
    return true;
}

WebKitWebView* makeBareWebView(WebKitUserContentManager* manager) {
    return WEBKIT_WEB_VIEW(
        g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", manager, nullptr)));
}

}  // namespace qv::web::bench
