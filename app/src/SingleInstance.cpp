/*
 * Lets a later start of the program hand its work to the one already running, through a
 * GtkApplication on the session bus. The constructor registers the id and learns which side this
 * process is on. The later start calls forward(); in the running instance the request arrives as
 * the "activate" or "open" signal, and the static callbacks pass it to the handlers that
 * serveLaterStarts() installs.
 */
#include "SingleInstance.h"

#include <QVKit/QVLog.h>
#include <gtk/gtk.h>

#include "DiagnosticsWindow.h"
#include "qv/glib/GPointer.h"
#include "qv/ui/Window.h"

namespace qv::app {

SingleInstance::SingleInstance(const std::string& applicationId) {
    myApplication = gtk_application_new(applicationId.c_str(), G_APPLICATION_HANDLES_OPEN);
    // Connected before registering, so no request can arrive while the signals still lack their
    // handlers.
    g_signal_connect(myApplication, "activate", G_CALLBACK(&SingleInstance::activated), this);
    g_signal_connect(myApplication, "open", G_CALLBACK(&SingleInstance::opened), this);
    GError* failure = nullptr;
    if (!g_application_register(G_APPLICATION(myApplication), nullptr, &failure)) {
        const glib::GUniquePtr<GError> error(failure);
        // No session bus (a bare X session, a test machine): this start runs on its own.
        qv_log_info("qv-diagnostics runs on its own, not registered on the session bus: %s", error->message);
        return;
    }
    myRemote = g_application_get_is_remote(G_APPLICATION(myApplication));
}

SingleInstance::~SingleInstance() { g_object_unref(myApplication); }

bool SingleInstance::forward(const std::vector<std::string>& files) {
    if (!myRemote) return false;
    if (files.empty()) {
        g_application_activate(G_APPLICATION(myApplication));
    } else {
        // The array passed to GIO holds bare pointers; owned keeps the references alive until the
        // call returns.
        std::vector<glib::GObjectPtr<GFile>> owned;
        std::vector<GFile*> handles;
        for (const auto& file : files) {
            owned.emplace_back(g_file_new_for_commandline_arg(file.c_str()));
            handles.push_back(owned.back().get());
        }
        g_application_open(G_APPLICATION(myApplication), handles.data(), static_cast<int>(handles.size()), "");
    }
    // The request is a D-Bus message that must leave before this process ends.
    GDBusConnection* bus = g_application_get_dbus_connection(G_APPLICATION(myApplication));
    return bus != nullptr && g_dbus_connection_flush_sync(bus, nullptr, nullptr);
}

void SingleInstance::activated(void*, void* self) {
    auto& instance = *static_cast<SingleInstance*>(self);
    if (instance.myActivate) instance.myActivate();
}

void SingleInstance::opened(void*, void* files, int count, const char*, void* self) {
    auto& instance = *static_cast<SingleInstance*>(self);
    std::vector<std::string> paths;
    auto** handles = static_cast<GFile**>(files);
    // A GFile without a local path gives null here and is left out.
    for (int i = 0; i < count; ++i) {
        // Only local files: a report is read from disk.
        if (const glib::GUniquePtr<char> path{g_file_get_path(handles[i])}) paths.emplace_back(path.get());
    }
    // When no path is left the handler is not called, so such a request does not raise the window
    // either.
    if (!paths.empty() && instance.myOpen) instance.myOpen(paths);
}

void serveLaterStarts(SingleInstance& instance, DiagnosticsWindow& window) {
    // Both handlers keep a reference to window, which therefore has to outlive the instance's main
    // loop.
    instance.onActivate([&window] { window.window()->makeKeyAndOrderFront(); });
    instance.onOpen([&window](const std::vector<std::string>& files) {
        window.openArguments(files);
        window.window()->makeKeyAndOrderFront();
    });
}

}  // namespace qv::app
