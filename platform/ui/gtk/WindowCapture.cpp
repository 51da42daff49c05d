/*
 * Connects the toolkit's picture-taking calls to GTK: a window is resolved to its peer's GTK
 * window and written out at once, while an alert's path is handed on for the next alert.
 */
#include "qv/ui/WindowCapture.h"

#include <string_view>

#include "Backend.h"
#include "gtk/GtkStandardAlert.h"
#include "gtk/GtkWindowPeer.h"
#include "gtk/Textures.h"
#include "qv/foundation/ProcessLog.h"

namespace qv::ui {

core::Result<void> writeWindowPNG(const Window& window, const std::string& path) {
    // Null when the window has no GTK peer, reported as a failure.
    auto* peer = gtk::GtkWindowPeer::of(window);
    if (peer == nullptr)
        return core::failure(WindowCaptureErrorDomain, 1, "the window is not shown by the GTK backend");
    return gtk::writeWidgetPNG(GTK_WIDGET(peer->gtkWindow()), path);
}

void captureNextStandardAlert(std::string path) {
    if (std::string_view(currentBackend().name()) != "gtk")
        foundation::log("No standard alert picture: the toolkit runs without its GTK backend");
    gtk::captureNextGtkStandardAlert(std::move(path));
}

}  // namespace qv::ui
