// qv-diagnostics [REPORT]
//
// The diagnostics application: storage scans by diskmeter, saved reports and their previews,
// and the help book. A report given as the first argument (as a file manager passes it) opens
// on the Reports page with its preview.
#include <QVKit/QVLog.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "DiagnosticsWindow.h"
#include "qv/ui/Application.h"

int main(int argc, char** argv) {
    // WebKitGTK refuses its sandbox as root; only then is it turned off.
    if (::geteuid() == 0) ::setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 1);
    auto& application = qv::ui::Application::shared();
    if (std::string(application.backendName()) != "gtk") {
        qv_log_error("qv-diagnostics needs a display");
        return 1;
    }
    qv::app::DiagnosticsWindow window;
    const auto stopClose =
        window.window()->addObserver(qv::ui::WindowEvent::WillClose, [&](qv::ui::Window&) { application.terminate(); });
    window.openArguments(std::vector<std::string>(argv + 1, argv + argc));
    window.window()->makeKeyAndOrderFront();
    application.run();
    stopClose();
    return 0;
}
