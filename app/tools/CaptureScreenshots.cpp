// qv-diagnostics-screenshots DIR
//
// Pictures of the application's pages for the documentation, taken through the toolkit under a
// display server (xvfb-run): a scan of a small generated tree on the Storage page, that scan
// saved and previewed on the Reports page in light and dark, and the help viewer opened from
// the Help menu after a search, and the Storage page's tree with its picture, a comparison with
// the saved report after the folder changed, and the volumes, light and dark. Writes
// DIR/app-storage.png, app-reports.png, app-reports-dark.png, app-help.png and
// app-storage-{tree,compare,volumes}-{light,dark}.png.
#include <QVKit/QVWebView.h>

#include <glib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "DiagnosticsWindow.h"
#include "ReportFile.h"
#include "qv/core/Bundle.h"
#include "qv/foundation/DesktopSettings.h"
#include "qv/ui/Application.h"
#include "qv/ui/WindowCapture.h"

namespace {

using namespace std::chrono_literals;

// Turns the default main loop until done() holds or the time is up. The iteration does not block
// (FALSE), so the deadline is still checked when no event comes; the short sleep keeps the loop
// from spinning. done() is asked first, so a condition that already holds returns true without
// handling any event.
bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 20s) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        g_main_context_iteration(nullptr, FALSE);
        g_usleep(2000);
    }
    return true;
}

// The condition never holds, so here the timeout is the normal way out and the result means
// nothing.
void runFor(std::chrono::milliseconds duration) {
    runUntil([] { return false; }, duration);
}

// A file of size bytes that takes its space on disk.
void makeFile(const std::filesystem::path& path, std::size_t size) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    // Real bytes are written instead of seeking to the end, which would leave a sparse file with
    // few blocks for the scan to count. The last chunk is cut to fit: 600 KiB is nine chunks of 64
    // KiB and one of 24 KiB.
    const std::string chunk(64 * 1024, 'q');
    for (std::size_t written = 0; written < size; written += chunk.size()) {
        out.write(chunk.data(), static_cast<std::streamsize>(std::min(chunk.size(), size - written)));
    }
}

bool capture(const qv::ui::Window& window, const std::filesystem::path& path) {
    runFor(1200ms);  // the engine has drawn what the scripts saw
    if (auto written = qv::ui::writeWindowPNG(window, path.string()); !written) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), written.error().text().c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = std::filesystem::absolute(argv[1]);
    if (::geteuid() == 0) ::setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 1);
    qv::foundation::setDesktopColorSchemeOverride(qv::foundation::DesktopColorScheme::PreferLight);
    if (!qv::ui::Application::useGtkBackend()) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    qv::core::Bundle::setMainBundle(qv::core::Bundle::bundleWithPath(QV_APP_BUNDLE));

    // A home folder of a sort, in a fresh temporary directory.
    char pattern[] = "/tmp/qv-screenshots-XXXXXX";
    if (!::mkdtemp(pattern)) return 1;
    const std::filesystem::path base(pattern);
    const std::filesystem::path home = base / "Home";
    makeFile(home / "Videos/Holiday 2026/beach.mkv", 9 << 20);
    makeFile(home / "Videos/Holiday 2026/harbour.mkv", 5 << 20);
    makeFile(home / "Photos/2025/album.tar", 4 << 20);
    makeFile(home / "Photos/2026/raw.tar", 3 << 20);
    makeFile(home / "Music/Recordings/session.flac", 2 << 20);
    makeFile(home / "Documents/Taxes/2025.pdf", 600 << 10);
    makeFile(home / "Documents/Letters/letter.odt", 120 << 10);
    makeFile(home / ".cache/thumbnails/large.db", 1 << 20);
    const std::filesystem::path reports = base / "Reports";
    std::filesystem::create_directories(reports);

    int status = 0;
    {
        qv::app::DiagnosticsWindow window;
        window.window()->makeKeyAndOrderFront();
        auto& storage = window.storage();
        runUntil([&] { return storage.view()->loaded(); });
        runFor(1500ms);
        (void)storage.model()->setValueForKey(qv::core::Value(home.string()), "folder");
        storage.scanFolder(home.string());
        runUntil([&] { return storage.lastResult().has_value(); });
        if (!capture(*window.window(), out / "app-storage.png")) status = 1;

        // The Storage page as an analyser, in a window wide enough for the tree beside the
        // picture: light and dark, the tree with the picture, a comparison, the volumes.
        window.showPage("storage");
        window.window()->setContentSize({1180, 760});
        runFor(800ms);
        const auto scrollTo = [&](const char* id) {
            storage.view()->executeJavaScript(std::string("document.getElementById('") + id +
                                              "').scrollIntoView({block: 'start'}); 1");
            runFor(600ms);
        };
        makeFile(home / "Videos/Holiday 2026/extra.mkv", 3 << 20);
        std::filesystem::remove(home / "Photos/2026/raw.tar");
        std::filesystem::create_directories(base / "Compared");
        const std::string saved = qv::app::saveReport(*storage.lastResult(), (base / "Compared").string()).value_or("");
        auto previous = storage.lastResult()->finished;
        storage.scanFolder(home.string());
        runUntil([&] { return storage.lastResult()->finished != previous; });
        (void)storage.model()->setValueForKey(qv::core::Value(saved), "report");
        storage.compareWithReport(saved);
        // The tree with one folder open, the picture of the whole.
        if (const auto holiday = storage.tree()->find((home / "Videos/Holiday 2026").string());
            holiday != qv::app::FolderTree::None) {
            storage.select(holiday);
            storage.select(qv::app::FolderTree::Root);
        }
        for (const bool dark : {false, true}) {
            qv::foundation::setDesktopColorSchemeOverride(dark ? qv::foundation::DesktopColorScheme::PreferDark
                                                               : qv::foundation::DesktopColorScheme::PreferLight);
            qv::ui::Application::shared().appearanceMayHaveChanged();
            runFor(1500ms);
            const std::string suffix = dark ? "-dark.png" : "-light.png";
            scrollTo("status");
            if (!capture(*window.window(), out / ("app-storage-tree" + suffix))) status = 1;
            scrollTo("volumes");
            if (!capture(*window.window(), out / ("app-storage-volumes" + suffix))) status = 1;
            scrollTo("comparison-summary");
            if (!capture(*window.window(), out / ("app-storage-compare" + suffix))) status = 1;
        }
        qv::foundation::setDesktopColorSchemeOverride(qv::foundation::DesktopColorScheme::PreferLight);
        qv::ui::Application::shared().appearanceMayHaveChanged();
        window.window()->setContentSize({860, 640});
        runFor(800ms);
        // The Reports page saves a scan of the home folder as it was first.
        std::filesystem::remove(home / "Videos/Holiday 2026/extra.mkv");
        makeFile(home / "Photos/2026/raw.tar", 3 << 20);
        previous = storage.lastResult()->finished;
        storage.scanFolder(home.string());
        runUntil([&] { return storage.lastResult()->finished != previous; });

        window.showPage("reports");
        window.reports().showFolder(reports.string());
        window.reports().saveLastScan();
        runUntil([&] { return !window.reports().previewHTML().empty(); });
        if (!capture(*window.window(), out / "app-reports.png")) status = 1;

        qv::foundation::setDesktopColorSchemeOverride(qv::foundation::DesktopColorScheme::PreferDark);
        qv::ui::Application::shared().appearanceMayHaveChanged();
        runFor(1500ms);
        if (!capture(*window.window(), out / "app-reports-dark.png")) status = 1;
        qv::foundation::setDesktopColorSchemeOverride(qv::foundation::DesktopColorScheme::PreferLight);
        qv::ui::Application::shared().appearanceMayHaveChanged();

        window.help().search("cancel");
        window.help().showHelpAnchor("scanning");
        runUntil([&] { return window.help().manager()->window() != nullptr; });
        runFor(1500ms);
        if (const auto& help = window.help().manager()->window()) {
            if (!capture(*help, out / "app-help.png")) status = 1;
            help->close();
        }
        window.window()->close();
    }
    std::filesystem::remove_all(base);
    return status;
}
