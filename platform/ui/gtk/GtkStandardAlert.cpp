/*
 * Shows a StandardAlert as a modal GtkMessageDialog and holds the caller in a nested main loop
 * until a response is recorded. A button press, a close request with a cancel answer and the
 * capture timer can each end that loop. They share one AlertRun on the caller's stack, so the
 * timer and the handlers are removed before the function returns. A path left by
 * captureNextGtkStandardAlert is taken by the next alert to run.
 */
#include "gtk/GtkStandardAlert.h"

#include <gtk/gtk.h>

#include <optional>
#include <utility>

#include "gtk/GtkWindowPeer.h"
#include "gtk/Textures.h"
#include "qv/foundation/ProcessLog.h"
#include "qv/glib/GPointer.h"
#include "qv/ui/Application.h"
#include "qv/ui/StandardAlert.h"

namespace qv::ui::gtk {
namespace {

GtkMessageType messageType(AlertStyle style) {
    switch (style) {
        case AlertStyle::Informational:
            return GTK_MESSAGE_INFO;
        case AlertStyle::Critical:
            return GTK_MESSAGE_ERROR;
        case AlertStyle::Warning:
            break;
    }
    return GTK_MESSAGE_WARNING;
}

struct AlertRun {
    GMainLoop* loop;
    GtkWidget* dialog;
    std::optional<long> response;
    std::optional<long> cancelResponse;
    std::optional<std::string> capturePath;
    // Zero means no timer is pending, which tells the end of the run whether there is a source
    // left to remove.
    guint captureSource = 0;
};

// One slot for the whole process: a second path set before an alert runs replaces the first.
std::optional<std::string>& nextCapturePath() {
    static std::optional<std::string> path;
    return path;
}

// Once the dialog is on screen: its picture, then the first button.
gboolean captureWhenShown(gpointer data) {
    auto* run = static_cast<AlertRun*>(data);
    // Polled by the timer, since a dialog that is not mapped or has no width yet has nothing to
    // render.
    if (!gtk_widget_get_mapped(run->dialog) || gtk_widget_get_width(run->dialog) == 0) return G_SOURCE_CONTINUE;
    // A failed capture is only logged; the alert is still answered below, so the nested loop does
    // not wait for a user.
    if (auto written = writeWidgetPNG(run->dialog, *run->capturePath); !written)
        foundation::log("Failed to capture the standard alert: %s", written.error().text());
    // Cleared here because G_SOURCE_REMOVE ends the source; otherwise the run would remove the
    // same id a second time.
    run->captureSource = 0;
    gtk_dialog_response(GTK_DIALOG(run->dialog), static_cast<int>(AlertFirstButtonReturn));
    return G_SOURCE_REMOVE;
}

}  // namespace

long runGtkStandardAlert(const StandardAlert& alert) {
    GtkWindow* parent = nullptr;
    if (auto key = Application::shared().keyWindow()) {
        if (auto* peer = GtkWindowPeer::of(*key)) parent = peer->gtkWindow();
    }
    // The fixed "%s" format below keeps a percent sign in the message from being read as a
    // conversion.
    const std::string message = alert.messageText().value_or("");
    GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, messageType(alert.alertStyle()),
                                               GTK_BUTTONS_NONE, "%s", message.c_str());
    g_object_ref(dialog);  // ours until the end of the run; GTK's is dropped by gtk_window_destroy
    glib::GObjectPtr<GtkWidget> owned(dialog);
    if (const auto& informative = alert.informativeText())
        gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", informative->c_str());

    // Titles A, B, C are added as C, B, A with the responses first+2, first+1 and first, so a
    // response still gives the title's index.
    const auto titles = alert.shownButtonTitles();
    // GTK lays buttons out left to right in the order added; the first button goes right.
    for (std::size_t i = titles.size(); i-- > 0;)
        gtk_dialog_add_button(GTK_DIALOG(dialog), titles[i].c_str(), static_cast<int>(AlertFirstButtonReturn + i));
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), static_cast<int>(AlertFirstButtonReturn));
    if (GtkWidget* first =
            gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), static_cast<int>(AlertFirstButtonReturn)))
        gtk_widget_add_css_class(first, "suggested-action");

    glib::GUniquePtr<GMainLoop> loop(g_main_loop_new(nullptr, FALSE));
    // The exchange empties the slot, so one request captures one alert.
    AlertRun run{loop.get(), dialog, std::nullopt, std::nullopt, std::exchange(nextCapturePath(), std::nullopt)};
    // A cancel index of 1 gives AlertFirstButtonReturn + 1, the same response that button sends
    // when clicked.
    if (const auto cancel = alert.cancelButtonIndex()) run.cancelResponse = AlertFirstButtonReturn + *cancel;

    g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog*, int response, gpointer data) {
                         auto* run = static_cast<AlertRun*>(data);
                         if (response < 0) return;  // a close request, answered below
                         run->response = response;
                         g_main_loop_quit(run->loop);
                     }),
                     &run);
    // Escape and the close button come here; connected before GtkDialog's own handler (which
    // would destroy the dialog with a response no button has), and stopping it.
    g_signal_connect(dialog, "close-request", G_CALLBACK(+[](GtkWindow*, gpointer data) -> gboolean {
                         auto* run = static_cast<AlertRun*>(data);
                         // An answer already recorded stands; a close request after it does not
                         // replace it.
                         if (run->cancelResponse && !run->response) {
                             run->response = run->cancelResponse;
                             g_main_loop_quit(run->loop);
                         }
                         return TRUE;
                     }),
                     &run);

    gtk_window_present(GTK_WINDOW(dialog));
    if (run.capturePath) run.captureSource = g_timeout_add(50, captureWhenShown, &run);
    g_main_loop_run(loop.get());
    // A user may answer before the capture has happened; the timer still points at run and must
    // not outlive it.
    if (run.captureSource != 0) g_source_remove(run.captureSource);
    g_signal_handlers_disconnect_by_data(dialog, &run);
    gtk_window_destroy(GTK_WINDOW(dialog));
    return run.response.value_or(AlertFirstButtonReturn);
}

void captureNextGtkStandardAlert(std::string path) { nextCapturePath() = std::move(path); }

}  // namespace qv::ui::gtk
