// Opens the project's help book the way an application does: the manager made at start-up, the
// help window on the home page, then an anchor or a search if asked for. With --capture DIR it
// writes a picture of a page and of a results page and quits, so it can run unattended.
//   qv-help-viewer [--anchor NAME] [--search TERM] [--capture DIR]
#include <QVHelp/QVHelpManager.h>

#include <qv/ui/Application.h>
#include <qv/ui/Image.h>
#include <qv/ui/WindowCapture.h>

#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using qv::help::QVHelpManager;

// Runs check every 200 ms until it answers true (or after 20 s gives up and ends the run).
void whenReady(std::function<void(std::function<void(bool)>)> check, std::function<void()> then) {
    struct Poll {
        std::function<void(std::function<void(bool)>)> check;
        std::function<void()> then;
        int tries = 0;
        bool waiting = false;
    };
    auto* poll = new Poll{std::move(check), std::move(then)};
    g_timeout_add(
        200,
        [](gpointer data) -> gboolean {
            auto* poll = static_cast<Poll*>(data);
            if (poll->waiting) return G_SOURCE_CONTINUE;
            if (++poll->tries > 100) {
                std::fprintf(stderr, "qv-help-viewer: the page did not load\n");
                qv::ui::Application::shared().terminate();
                delete poll;
                return G_SOURCE_REMOVE;
            }
            poll->waiting = true;
            poll->check([poll](bool ready) {
                poll->waiting = false;
                if (!ready) return;
                auto then = std::move(poll->then);
                poll->then = nullptr;
                poll->check = [](std::function<void(bool)>) {};
                poll->tries = -1000000;
                if (then) then();
            });
            return poll->tries < 0 ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
        },
        poll);
}

// Whether the page shown matches selector (and has finished loading).
std::function<void(std::function<void(bool)>)> pageHas(const std::shared_ptr<QVHelpManager>& manager,
                                                       const std::string& selector) {
    return [manager, selector](std::function<void(bool)> answer) {
        manager->webview()->executeJavaScript(
            "document.readyState === 'complete' && document.querySelector('" + selector + "') !== null",
            [answer](const qv::core::Value& result) { answer(result.boolean().value_or(false)); });
    };
}

// After a while of the main loop, so the engine has drawn the page the script saw.
void afterDrawing(std::function<void()> then) {
    auto* work = new std::function<void()>(std::move(then));
    g_timeout_add(
        800,
        [](gpointer data) -> gboolean {
            auto* work = static_cast<std::function<void()>*>(data);
            (*work)();
            delete work;
            return G_SOURCE_REMOVE;
        },
        work);
}

// Whether the picture's page area (below the toolbar, inside the frame) shows text: more than
// two colours where an undrawn page has one.
bool showsContent(const std::string& path) {
    const auto image = qv::ui::Image::fromFile(path);
    if (!image) return false;
    std::vector<qv::ui::Rgba> colours;
    for (int y = image->pixelHeight() / 4; y < image->pixelHeight() - 16; y += 2) {
        for (int x = 16; x < image->pixelWidth() - 16; x += 2) {
            const auto pixel = image->pixelAt(x, y);
            if (std::find(colours.begin(), colours.end(), pixel) == colours.end()) colours.push_back(pixel);
            if (colours.size() > 2) return true;
        }
    }
    return false;
}

// Writes the window's picture once the engine has drawn the page, trying again for a while;
// then runs then.
void capture(const std::shared_ptr<QVHelpManager>& manager, const std::string& path, std::function<void()> then,
             int tries = 10) {
    afterDrawing([=] {
        if (auto written = qv::ui::writeWindowPNG(*manager->window(), path); !written) {
            std::fprintf(stderr, "qv-help-viewer: %s\n", written.error().description().c_str());
        } else if (!showsContent(path) && tries > 1) {
            capture(manager, path, then, tries - 1);
            return;
        } else {
            std::printf("%s\n", path.c_str());
        }
        then();
    });
}

void search(const std::shared_ptr<QVHelpManager>& manager, const std::string& term) {
    manager->searchField()->setStringValue(term);
    manager->performSearch(*manager->searchField());
}

}  // namespace

int main(int argc, char** argv) {
    std::string anchor, term, captureDirectory;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--anchor" && i + 1 < argc) {
            anchor = argv[++i];
        } else if (argument == "--search" && i + 1 < argc) {
            term = argv[++i];
        } else if (argument == "--capture" && i + 1 < argc) {
            captureDirectory = argv[++i];
        } else {
            std::fprintf(stderr, "usage: qv-help-viewer [--anchor NAME] [--search TERM] [--capture DIR]\n");
            return 2;
        }
    }
    // The web engine refuses its sandbox to the super-user; only then is it turned off.
    if (geteuid() == 0) setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 1);

    auto& application = qv::ui::Application::shared();
    const auto manager = QVHelpManager::init();
    manager->setShowShareButton(true);
    if (!manager->basePath()) std::fprintf(stderr, "qv-help-viewer: no help book found\n");
    std::printf("%zu pages indexed\n", manager->helpFiles().size());

    if (anchor.empty()) {
        manager->showHelp();
    } else {
        manager->showHelpAnchor(anchor);
    }
    if (captureDirectory.empty()) {
        if (!term.empty()) whenReady(pageHas(manager, "body"), [manager, term] { search(manager, term); });
        application.run();
        return 0;
    }

    if (term.empty()) term = "scan";
    whenReady(pageHas(manager, "h1"), [manager, term, captureDirectory] {
        capture(manager, captureDirectory + "/help-page.png", [manager, term, captureDirectory] {
            search(manager, term);
            whenReady(pageHas(manager, ".searchresultsheader"), [manager, captureDirectory] {
                capture(manager, captureDirectory + "/help-results.png",
                        [] { qv::ui::Application::shared().terminate(); });
            });
        });
    });
    application.run();
    return 0;
}
