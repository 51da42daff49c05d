/*
 * Hands a folder to the desktop through GIO and GDK. Showing one has two ways: a call on the
 * session bus, and the default handler for its URI when there is no bus or the call fails. That
 * second case is known only in the reply's callback, after showInFileManager has returned, so its
 * failures end up in the log. Moving to the trash blocks instead and gives its error to the
 * caller.
 */
#include "FolderActions.h"

#include <QVKit/QVLog.h>

#include <gio/gio.h>
#include <gtk/gtk.h>

#include "qv/glib/GPointer.h"

namespace qv::app {
namespace {

constexpr const char* ErrorDomain = "qv.app.FolderActions";

void openWithDefaultHandler(const std::string& uri) {
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) {
        qv_log_error("No application opens %s: %s", uri, error ? error->message : "unknown error");
        g_clear_error(&error);
    }
}

}  // namespace

void showInFileManager(const std::string& path) {
    glib::GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
    glib::GUniquePtr<gchar> uri(g_file_get_uri(file.get()));
    GError* error = nullptr;
    glib::GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
    if (!bus) {
        g_clear_error(&error);
        openWithDefaultHandler(uri.get());
        return;
    }
    // The array must end in a null pointer: the ^as format finds its length that way.
    const char* uris[] = {uri.get(), nullptr};
    // Asynchronous: a file manager that is slow to start must not hold the window.
    g_dbus_connection_call(
        bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
        "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
            // The callback owns this copy of the URI, made for it by g_strdup, since the caller's
            // is freed long before the reply; both ways out of here free it.
            glib::GUniquePtr<gchar> target(static_cast<char*>(data));
            GError* failure = nullptr;
            // Null on every failure, including no reply within the 5000 ms given to the call.
            GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &failure);
            if (reply) {
                g_variant_unref(reply);
                return;
            }
            qv_log_info("No file manager on the session bus (%s); opening %s directly",
                        failure ? failure->message : "no answer", target.get());
            g_clear_error(&failure);
            openWithDefaultHandler(target.get());
        },
        g_strdup(uri.get()));
}

void copyPathToClipboard(const std::string& text) {
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return;
    gdk_clipboard_set_text(gdk_display_get_clipboard(display), text.c_str());
}

core::Result<void> moveToTrash(const std::string& path) {
    glib::GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
    GError* error = nullptr;
    if (!g_file_trash(file.get(), nullptr, &error)) {
        // Message and code are copied out first, because g_clear_error frees the error that holds
        // them.
        std::string text = error ? error->message : "unknown error";
        const int code = error ? error->code : 0;
        g_clear_error(&error);
        return core::failure(ErrorDomain, code, text);
    }
    return {};
}

}  // namespace qv::app
