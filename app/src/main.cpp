// qv-diagnostics [REPORT]
//
// The diagnostics application: storage scans by diskmeter, saved reports and their previews,
// and the help book. A report given as the first argument (as a file manager passes it) opens
// on the Reports page with its preview. One instance runs per session: a later start raises
// its window, or opens its report there, and ends.
#include <QVKit/QVLog.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "DiagnosticsWindow.h"
#include "Rendering.h"
#include "SingleInstance.h"
#include "qv/ui/Application.h"

int main(int argc, char** argv) {
    // WebKitGTK refuses its sandbox as root; only then is it turned off.
    if (::geteuid() == 0) ::setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 1);
    qv::app::preferSoftwareRendererWithoutGraphicsDevice();
    auto& application = qv::ui::Application::shared();
    if (std::string(application.backendName()) != "gtk") {
        qv_log_error("qv-diagnostics needs a display");
        return 1;
    }
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    qv::app::SingleInstance instance;
    if (instance.isRemote()) {
        if (instance.forward(arguments)) return 0;
        qv_log_error("qv-diagnostics could not reach its running instance");
        return 1;
    }
    qv::app::DiagnosticsWindow window;
    const auto stopClose =
        window.window()->addObserver(qv::ui::WindowEvent::WillClose, [&](qv::ui::Window&) { application.terminate(); });
    qv::app::serveLaterStarts(instance, window);
    window.openArguments(arguments);
    window.window()->makeKeyAndOrderFront();
    application.run();
    stopClose();
    return 0;
}
