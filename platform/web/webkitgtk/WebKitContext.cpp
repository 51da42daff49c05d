/*
 * Keeps one process-wide registration per custom scheme and passes each load to the client stored
 * on the view that asked. registerScheme() installs the same routing callback for every scheme,
 * setSchemeClient() stores the client on the view under a quark, and routeSchemeRequest() reads it
 * back when a load arrives. A load that finds no view or no client is finished with an error, so
 * it is not left pending.
 */
#include "WebKitContext.h"

#include <gtk/gtk.h>

#include <set>

#include "qv/glib/GPointer.h"

namespace qv::web::webkit {

namespace {

GQuark clientQuark() {
    static GQuark quark = g_quark_from_static_string("qv-web-scheme-client");
    return quark;
}

void routeSchemeRequest(WebKitURISchemeRequest* request, gpointer) {
    WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
    auto* client = view ? static_cast<SchemeClient*>(g_object_get_qdata(G_OBJECT(view), clientQuark())) : nullptr;
    if (client == nullptr) {
        glib::GUniquePtr<GError> error(
            g_error_new_literal(WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED, "no engine for this view"));
        webkit_uri_scheme_request_finish_error(request, error.get());
        return;
    }
    client->startSchemeRequest(request);
}

}  // namespace

bool ensureGtk() {
    // The static keeps the first answer: a failed start is not tried again.
    static const bool started = gtk_is_initialized() || gtk_init_check();
    return started;
}

void registerScheme(const std::string& scheme, bool corsEnabled, bool local) {
    static std::set<std::string> registered;  // main thread only
    // The first registration decides the flags; a later call for the same scheme changes nothing,
    // whatever it passes.
    if (!registered.insert(scheme).second) return;
    WebKitWebContext* context = webkit_web_context_get_default();
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), routeSchemeRequest, nullptr, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    if (corsEnabled) webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
    if (local) webkit_security_manager_register_uri_scheme_as_display_isolated(security, scheme.c_str());
}

void setSchemeClient(WebKitWebView* view, SchemeClient* client) {
    // No destroy function is given, so the view does not own the client, which must be cleared
    // before it is destroyed.
    g_object_set_qdata(G_OBJECT(view), clientQuark(), client);
}

}  // namespace qv::web::webkit
