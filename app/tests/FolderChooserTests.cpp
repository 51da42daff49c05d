// The desktop's folder chooser, as the Storage page opens it: without a portal GTK shows its own
// file chooser dialog, which is answered here as a user would (a folder picked and accepted, or
// the dialog cancelled), and the page's folder field follows the answer.
#include <gtk/gtk.h>

#include "AppFixture.h"
#include "support/MainLoop.h"
#include "testsupport/TempDirectory.h"

namespace qv::app::test {
namespace {

using web::testing::runUntil;

// The file chooser dialog GTK shows for the native chooser; null until it is up.
GtkFileChooser* shownChooser() {
    GListModel* windows = gtk_window_get_toplevels();
    for (guint i = 0; i < g_list_model_get_n_items(windows); ++i) {
        auto* window = static_cast<GtkWindow*>(g_list_model_get_item(windows, i));
        g_object_unref(window);  // the list keeps its own reference
        if (GTK_IS_FILE_CHOOSER(window) && gtk_widget_get_visible(GTK_WIDGET(window))) return GTK_FILE_CHOOSER(window);
    }
    return nullptr;
}

// The path the chooser would answer with now; empty for none.
std::string chosenPath(GtkFileChooser* chooser) {
    GFile* file = gtk_file_chooser_get_file(chooser);
    if (file == nullptr) return {};
    char* path = g_file_get_path(file);
    g_object_unref(file);
    std::string chosen = path != nullptr ? path : "";
    g_free(path);
    return chosen;
}

class FolderChooserTest : public AppTest {
protected:
    kit::QVWebView& page() { return *myWindow->storage().view(); }
    testsupport::TempDirectory myFolder;
};

TEST_F(FolderChooserTest, TheChosenFolderGoesIntoThePageAndACancelChangesNothing) {
    ASSERT_TRUE(waitForSteadyPage(page()));
    click(page(), "choose");
    GtkFileChooser* chooser = nullptr;
    ASSERT_TRUE(runUntil([&] { return (chooser = shownChooser()) != nullptr; })) << "no file chooser came up";
    EXPECT_EQ(gtk_file_chooser_get_action(chooser), GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER);
    GFile* folder = g_file_new_for_path(myFolder.path().c_str());
    ASSERT_TRUE(gtk_file_chooser_set_file(chooser, folder, nullptr));
    g_object_unref(folder);
    // The chooser lists the parent and selects the folder in it later, as its listing arrives:
    // accepted before, it answers with the parent.
    EXPECT_TRUE(runUntil([&] { return chosenPath(chooser) == myFolder.path(); })) << chosenPath(chooser);
    gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
    EXPECT_TRUE(runUntil([&] { return myWindow->storage().model()->myFolder == myFolder.path(); }))
        << myWindow->storage().model()->myFolder;
    EXPECT_TRUE(pageShows(page(), "document.getElementById('folder').value", myFolder.path()));

    ASSERT_TRUE(waitForSteadyPage(page()));
    click(page(), "choose");
    ASSERT_TRUE(runUntil([&] { return (chooser = shownChooser()) != nullptr; }));
    gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
    ASSERT_TRUE(runUntil([&] { return shownChooser() == nullptr; }));
    web::testing::runFor(std::chrono::milliseconds(300));
    EXPECT_EQ(myWindow->storage().model()->myFolder, myFolder.path());
}

}  // namespace
}  // namespace qv::app::test
