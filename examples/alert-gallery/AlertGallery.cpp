// Shows the kit's alerts of every kind on the window toolkit's real backend, one after the
// other, and prints the response code of each. With --capture DIR each alert is rendered to
// DIR/<kind>-<appearance>.png once it is up and then dismissed with its first button, so the
// gallery can run unattended (under Xvfb, say).
//   qv-alert-gallery [--capture DIR] [--dark] [KIND...]
// Kinds: warning, critical, informational, three-buttons, standard.
#include <QVKit/QVAlert.h>

#include <qv/foundation/DesktopSettings.h>
#include <qv/ui/Application.h>
#include <qv/ui/WindowCapture.h>

#include <glib.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using qv::kit::QVAlert;

// Builds the alert of one kind without showing it. An unknown kind gives null, which main turns
// into an error; standard is unknown here too, because main shows that one through the warning
// alert.
std::shared_ptr<QVAlert> alertOf(const std::string& kind) {
    auto alert = QVAlert::init();
    if (kind == "warning") {
        alert->setMessageText(std::string("Stop the scan of “Documents”?"));
        alert->setInformativeText(std::string("The folders measured so far are kept; the rest of the tree is not."));
        alert->addButtonWithTitle("Stop Scan");
        alert->addButtonWithTitle("Cancel");
    } else if (kind == "critical") {
        alert->setAlertStyle(QVAlert::Critical);
        alert->setMessageText(std::string("The report could not be saved."));
        std::string text =
            "The disk holding the reports folder is full. Free some room and try again, or choose another folder. ";
        text += "The scan itself is still in memory: nothing is lost while this window is open. ";
        text += "Largest folders of the scan:\n";
        // Appends one line per folder, which makes this the gallery's one alert with a text of
        // many lines.
        for (const char* line :
             {"/home/ada/Videos — 41.2 GB", "/home/ada/.cache — 12.9 GB", "/var/lib/flatpak — 9.4 GB",
              "/home/ada/Downloads — 6.1 GB", "/usr/share — 3.3 GB", "/home/ada/Mail — 2.8 GB"}) {
            text += line;
            text += "\n";
        }
        alert->setInformativeText(text);
        alert->addButtonWithTitle("Try Again");
        alert->addButtonWithTitle("Choose Folder…");
        alert->addButtonWithTitle("Cancel");
    } else if (kind == "informational") {
        alert->setAlertStyle(QVAlert::Informational);
        alert->setMessageText(std::string("Scan finished"));
        alert->setInformativeText(std::string("1,204 folders measured in 2.4 seconds."));
        alert->addButtonWithTitle("OK");
    } else if (kind == "three-buttons") {
        alert->setMessageText(std::string("Save the scan as a report before closing?"));
        alert->setInformativeText(std::string("Without a report the results are gone when the window closes."));
        alert->addButtonWithTitle("Save");
        alert->addButtonWithTitle("Cancel");
        alert->addButtonWithTitle("Don't Save");
    } else {
        return nullptr;
    }
    return alert;
}

// Once the alert's modal run is up and drawn, renders it and ends the run with the first button.
void captureWhenUp(const std::shared_ptr<QVAlert>& alert, const std::string& path) {
    // Owned by the timer: the shared pointer keeps the alert alive until the callback has run, and
    // the timer's destroy function deletes the structure.
    struct Pending {
        std::shared_ptr<QVAlert> alert;
        std::string path;
    };
    // The timer has to be set before the modal run starts, because that call does not return until
    // the alert is dismissed. The callback then runs from the main loop inside it, 600 ms later at
    // the earliest.
    g_timeout_add_full(
        G_PRIORITY_DEFAULT, 600,
        [](gpointer data) -> gboolean {
            auto* pending = static_cast<Pending*>(data);
            // Without a window no picture is written, and a failed write is only reported; the run
            // is ended in both cases.
            if (const auto window = pending->alert->window()) {
                if (auto written = qv::ui::writeWindowPNG(*window, pending->path); !written) {
                    std::fprintf(stderr, "qv-alert-gallery: %s: %s\n", pending->path.c_str(),
                                 written.error().description().c_str());
                }
            }
            // Reached on every path, for nothing else here would dismiss the alert in an
            // unattended run. 1000 is the code of the first button.
            qv::ui::Application::shared().stopModalWithCode(1000);
            return G_SOURCE_REMOVE;
        },
        new Pending{alert, path}, [](gpointer data) { delete static_cast<Pending*>(data); });
}

}  // namespace

int main(int argc, char** argv) {
    std::string captureDirectory;
    bool dark = false;
    std::vector<std::string> kinds;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // As the last argument --capture has no directory to take; it then falls through to the
        // branch for unknown options, which prints the usage and returns 2.
        if (argument == "--capture" && i + 1 < argc) {
            captureDirectory = argv[++i];
        } else if (argument == "--dark") {
            dark = true;
        } else if (argument.starts_with("-")) {
            std::fprintf(stderr, "usage: qv-alert-gallery [--capture DIR] [--dark] [KIND...]\n");
            return 2;
        } else {
            kinds.push_back(argument);
        }
    }
    if (kinds.empty()) kinds = {"warning", "critical", "informational", "three-buttons", "standard"};

    // Light is forced as well as dark, so the pictures do not follow the desktop's own setting.
    // This comes before the first alert is made, so they all get the same scheme.
    qv::foundation::setDesktopColorSchemeOverride(dark ? qv::foundation::DesktopColorScheme::PreferDark
                                                       : qv::foundation::DesktopColorScheme::PreferLight);
    auto& application = qv::ui::Application::shared();
    application.appearanceMayHaveChanged();
    const std::string appearance = dark ? "dark" : "light";

    for (const auto& kind : kinds) {
        long code = 0;
        // The same alert as warning, but run through runModalAlert, with the picture requested
        // from the toolkit beforehand instead of taken by the timer.
        if (kind == "standard") {
            auto alert = alertOf("warning");
            if (!captureDirectory.empty())
                qv::ui::captureNextStandardAlert(captureDirectory + "/standard-" + appearance + ".png");
            code = alert->runModalAlert();
        } else {
            auto alert = alertOf(kind);
            if (!alert) {
                // Kinds are checked only when their turn comes, so alerts named before an unknown
                // one have already been shown and their codes printed.
                std::fprintf(stderr, "qv-alert-gallery: no alert of kind %s\n", kind.c_str());
                return 2;
            }
            if (!captureDirectory.empty())
                captureWhenUp(alert, captureDirectory + "/" + kind + "-" + appearance + ".png");
            code = alert->runModal();
        }
        std::printf("%s: %ld\n", kind.c_str(), code);
    }
    return 0;
}
