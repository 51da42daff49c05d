// qv-storage-bench TREE [ROUNDS]
//
// The Storage page against diskmeter alone, in one run under a display server (xvfb-run):
// rounds alternate diskmeter writing TREE's stream into a file and the application's page
// scanning TREE (the real window, page and diskmeter), and print the medians and their ratio.
// During the page's scans a timer on the main loop measures how late it runs (the window's
// answer to input waits as long); afterwards the page drills down into the largest folder and
// back up, timed until the page has drawn it. Peak memory is the process's high-water mark (the
// web engine draws in a process of its own, not counted here).
#include <fcntl.h>
#include <glib.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "DiagnosticsWindow.h"
#include "Rendering.h"
#include "StorageScan.h"
#include "qv/core/Bundle.h"
#include "qv/ui/Application.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 600s) {
    const auto end = Clock::now() + timeout;
    while (!done()) {
        if (Clock::now() > end) return false;
        g_main_context_iteration(nullptr, TRUE);
    }
    return true;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(share * static_cast<double>(values.size())))];
}

// diskmeter TREE OUTPUT, as a shell would run it, timed to its end.
double diskmeterAlone(const std::string& diskmeter, const std::string& tree, const std::string& output) {
    const char* argv[] = {diskmeter.c_str(), tree.c_str(), output.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, diskmeter.c_str(), &actions, nullptr, const_cast<char**>(argv), environ) != 0) {
        std::perror("posix_spawn");
        std::exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return milliseconds(Clock::now() - start);
}

// How late a 5 ms timer on the main loop fires, while it runs.
class LatencyProbe {
public:
    LatencyProbe() {
        myLast = Clock::now();
        mySource = g_timeout_add(
            Interval,
            +[](gpointer data) -> gboolean {
                auto& probe = *static_cast<LatencyProbe*>(data);
                const auto now = Clock::now();
                probe.myLateness.push_back(std::max(0.0, milliseconds(now - probe.myLast) - Interval));
                probe.myLast = now;
                return G_SOURCE_CONTINUE;
            },
            this);
    }
    ~LatencyProbe() { g_source_remove(mySource); }
    const std::vector<double>& lateness() const { return myLateness; }

private:
    static constexpr guint Interval = 5;
    guint mySource = 0;
    Clock::time_point myLast;
    std::vector<double> myLateness;
};

// User and system time so far, of this process or of its children that have been waited for.
double cpuMilliseconds(int who) {
    rusage usage{};
    ::getrusage(who, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

long peakKiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s TREE [ROUNDS]\n", argv[0]);
        return 2;
    }
    const std::string tree = argv[1];
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    if (::geteuid() == 0) ::setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 1);
    // As the application starts; GSK_RENDERER=ngl measures the toolkit's GL renderer instead.
    const bool software = qv::app::preferSoftwareRendererWithoutGraphicsDevice();
    if (!qv::ui::Application::useGtkBackend()) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    qv::core::Bundle::setMainBundle(qv::core::Bundle::bundleWithPath(QV_APP_BUNDLE));
    const auto diskmeter = qv::app::StorageScan::locateScanner();
    if (!diskmeter) {
        std::fprintf(stderr, "no diskmeter beside this program\n");
        return 1;
    }
    char pattern[] = "/tmp/qv-storage-bench-XXXXXX";
    if (!::mkdtemp(pattern)) return 1;
    const std::string output = std::string(pattern) + "/stream";

    qv::app::DiagnosticsWindow window;
    window.window()->makeKeyAndOrderFront();
    auto& storage = window.storage();
    runUntil([&] { return storage.view()->loaded(); }, 30s);
    const long baseline = peakKiB();

    // The page has drawn the last state it was sent.
    const auto drawn = [&] {
        std::optional<std::string> answer;
        storage.view()->executeJavaScript("String(window.storageDrawn)", [&](const qv::core::Value& result) {
            answer = result.string() ? *result.string() : std::string();
        });
        runUntil([&] { return answer.has_value(); }, 10s);
        return answer && *answer == std::to_string(storage.published());
    };

    std::vector<double> alone, page, lateMax, late99, down, up, nativeDown, aloneCPU, pageCPU, scannerCPU;
    std::size_t folders = 0;
    for (int round = 0; round < rounds; ++round) {
        const auto scanOnce = [&] {
            LatencyProbe probe;
            const double cpu = cpuMilliseconds(RUSAGE_SELF), children = cpuMilliseconds(RUSAGE_CHILDREN);
            const auto start = Clock::now();
            const std::size_t before = storage.lastResult() ? 1 : 0;
            (void)before;
            auto previous = storage.lastResult() ? storage.lastResult()->finished : std::chrono::system_clock::time_point();
            if (!storage.scanFolder(tree)) std::exit(1);
            runUntil([&] { return storage.lastResult() && storage.lastResult()->finished != previous; });
            page.push_back(milliseconds(Clock::now() - start));
            pageCPU.push_back(cpuMilliseconds(RUSAGE_SELF) - cpu);
            scannerCPU.push_back(cpuMilliseconds(RUSAGE_CHILDREN) - children);
            lateMax.push_back(percentile(probe.lateness(), 1.0));
            late99.push_back(percentile(probe.lateness(), 0.99));
            folders = storage.tree()->count();
        };
        // Alternating which goes first, so neither always finds the caches the other warmed.
        const auto aloneOnce = [&] {
            const double children = cpuMilliseconds(RUSAGE_CHILDREN);
            alone.push_back(diskmeterAlone(*diskmeter, tree, output));
            aloneCPU.push_back(cpuMilliseconds(RUSAGE_CHILDREN) - children);
        };
        if (round % 2 == 0) {
            aloneOnce();
            scanOnce();
        } else {
            scanOnce();
            aloneOnce();
        }
        runUntil(drawn, 30s);
        // Into the largest folder and back, until the page has drawn each.
        const auto& top = storage.tree()->sortedChildren(qv::app::FolderTree::Root);
        if (top.empty()) continue;
        const auto largest = top.front();
        auto start = Clock::now();
        storage.select(largest);
        nativeDown.push_back(milliseconds(Clock::now() - start));
        runUntil(drawn, 30s);
        down.push_back(milliseconds(Clock::now() - start));
        start = Clock::now();
        storage.select(qv::app::FolderTree::Root);
        runUntil(drawn, 30s);
        up.push_back(milliseconds(Clock::now() - start));
        std::fprintf(stderr, "round %d: diskmeter %.0f ms, page %.0f ms, late max %.1f ms, down %.1f ms, up %.1f ms\n",
                     round + 1, alone.back(), page.back(), lateMax.back(), down.back(), up.back());
    }
    std::filesystem::remove_all(pattern);

    std::printf("tree: %s, %zu folders, %d rounds, renderer %s\n", tree.c_str(), folders, rounds,
                software ? "cairo (no graphics device)" : (g_getenv("GSK_RENDERER") ? g_getenv("GSK_RENDERER") : "toolkit's default"));
    std::printf("%-44s %10s\n", "measure (median)", "value");
    std::printf("%-44s %8.0f ms\n", "diskmeter alone into a file", median(alone));
    std::printf("%-44s %8.0f ms\n", "scan on the Storage page, to its end", median(page));
    std::printf("%-44s %10.3f  (goal: at most 1.2)\n", "ratio page / diskmeter", median(page) / median(alone));
    std::printf("%-44s %8.0f ms\n", "  diskmeter's CPU time alone", median(aloneCPU));
    std::printf("%-44s %8.0f ms\n", "  diskmeter's CPU time under the page", median(scannerCPU));
    std::printf("%-44s %8.0f ms\n", "  the application's CPU time during a scan", median(pageCPU));
    std::printf("%-44s %8.1f ms  (goal: under 100)\n", "main loop lateness during a scan, max", median(lateMax));
    std::printf("%-44s %8.1f ms\n", "main loop lateness during a scan, 99th pct", median(late99));
    std::printf("%-44s %8.1f ms  (goal: under 100)\n", "drill-down into the largest folder, drawn", median(down));
    std::printf("%-44s %8.1f ms\n", "  of which native (select and send)", median(nativeDown));
    std::printf("%-44s %8.1f ms  (goal: under 100)\n", "back up to the root, drawn", median(up));
    std::printf("%-44s %8.1f MiB (goal: under 200)\n", "peak memory of the application process", peakKiB() / 1024.0);
    std::printf("%-44s %8.1f MiB\n", "  of which before the first scan", baseline / 1024.0);
    std::printf("%-44s %8.1f MiB\n", "  the folder tree's own arrays", storage.tree() ? storage.tree()->memoryUsed() / 1048576.0 : 0.0);
    return 0;
}
