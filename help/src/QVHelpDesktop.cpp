/*
 * Opens URLs and looks up scheme handlers through GIO, holding what GIO hands over in owning
 * pointers.
 */
#include <QVHelp/QVHelpDesktop.h>

#include <gio/gio.h>

#include <string>

#include "qv/glib/GPointer.h"

namespace qv::help {

bool QVHelpDesktop::openURL(const qv::foundation::URL& url) {
    GError* raw = nullptr;
    const bool opened = g_app_info_launch_default_for_uri(url.absoluteString().c_str(), nullptr, &raw);
    // Owns the error a failed launch leaves, so it is freed on return; raw stays null on success.
    const glib::GUniquePtr<GError> error(raw);
    return opened;
}

bool QVHelpDesktop::hasHandlerForScheme(std::string_view scheme) const {
    const glib::GObjectPtr<GAppInfo> handler(g_app_info_get_default_for_uri_scheme(std::string(scheme).c_str()));
    return handler != nullptr;
}

std::shared_ptr<QVHelpDesktop> QVHelpDesktop::defaultDesktop() {
    static const auto desktop = std::make_shared<QVHelpDesktop>();
    return desktop;
}

}  // namespace qv::help
