/*
 * Shows the chooser and returns at once; the answer reaches done later, through the response
 * signal. Until then the dialog and the callback live on the heap.
 */
#include "FolderChooser.h"

#include <gtk/gtk.h>

#include <utility>

#include "Localized.h"
#include "qv/glib/GPointer.h"

namespace qv::app {

void chooseFolder(const std::string& title, std::function<void(std::optional<std::string>)> done) {
    GtkFileChooserNative* chooser =
        gtk_file_chooser_native_new(title.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER,
                                    localized("_Choose").c_str(), localized("_Cancel").c_str());
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
    // Owned by the signal connection: the destroy function passed below deletes it when the
    // handler is disconnected, which also covers a dialog that goes without an answer.
    auto* callback = new std::function<void(std::optional<std::string>)>(std::move(done));
    g_signal_connect_data(
        chooser, "response", G_CALLBACK(+[](GtkNativeDialog* dialog, int response, gpointer data) {
            // The chooser's own reference, taken at creation, goes with its answer.
            const glib::GObjectPtr<GtkNativeDialog> reference(dialog);
            auto& callback = *static_cast<std::function<void(std::optional<std::string>)>*>(data);
            std::optional<std::string> chosen;
            if (response == GTK_RESPONSE_ACCEPT) {
                const glib::GObjectPtr<GFile> file(gtk_file_chooser_get_file(GTK_FILE_CHOOSER(dialog)));
                const glib::GUniquePtr<gchar> path(file ? g_file_get_path(file.get()) : nullptr);
                // A chosen place without a local path gives null here and reaches done as none,
                // like a cancel.
                if (path) chosen = path.get();
            }
            // Emptied before it runs, so done is called at most once.
            if (callback) std::exchange(callback, nullptr)(std::move(chosen));
        }),
        callback,
        +[](gpointer data, GClosure*) { delete static_cast<std::function<void(std::optional<std::string>)>*>(data); },
        GConnectFlags(0));
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

}  // namespace qv::app
