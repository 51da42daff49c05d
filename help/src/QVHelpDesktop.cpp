/*
 * Hands URLs to the desktop's default application through GIO, tells whether an application is
 * registered for a scheme, and gives callers of defaultDesktop one shared instance, made on first
 * request.
 */
#include <QVHelp/QVHelpDesktop.h>

#include <gio/gio.h>

#include <string>

namespace qv::help {

bool QVHelpDesktop::openURL(const qv::foundation::URL& url) {
    GError* error = nullptr;
    const bool opened = g_app_info_launch_default_for_uri(url.absoluteString().c_str(), nullptr, &error);
    if (error) g_error_free(error);
    return opened;
}

bool QVHelpDesktop::hasHandlerForScheme(std::string_view scheme) const {
    GAppInfo* handler = g_app_info_get_default_for_uri_scheme(std::string(scheme).c_str());
    if (!handler) return false;
    // The lookup gives the caller its own reference, which must be released.
    g_object_unref(handler);
    return true;
}

std::shared_ptr<QVHelpDesktop> QVHelpDesktop::defaultDesktop() {
    static const auto desktop = std::make_shared<QVHelpDesktop>();
    return desktop;
}

}  // namespace qv::help
