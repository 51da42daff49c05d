// The standard alert on the GTK backend, a GtkMessageDialog on a nested loop: it shows the
// texts, puts the first button at the right as the default, and returns 1000 + the index of the
// button pressed by a click, Return (the first) or Escape (Cancel, when there is one; otherwise
// Escape does nothing and the alert stays).

#include <gtest/gtest.h>

#include <functional>

#include "DisplayTestSupport.h"
#include "qv/ui/StandardAlert.h"

namespace qv::ui::test {
namespace {

GtkDialog* shownMessageDialog() {
    GListModel* toplevels = gtk_window_get_toplevels();
    for (guint i = 0; i < g_list_model_get_n_items(toplevels); ++i) {
        auto* window = static_cast<GtkWidget*>(g_list_model_get_item(toplevels, i));
        g_object_unref(window);  // the list keeps it
        if (GTK_IS_MESSAGE_DIALOG(window) && gtk_widget_get_mapped(window) && gtk_window_is_active(GTK_WINDOW(window)))
            return GTK_DIALOG(window);
    }
    return nullptr;
}

GtkWidget* buttonFor(GtkDialog* dialog, long response) {
    return gtk_dialog_get_widget_for_response(dialog, static_cast<int>(response));
}

// Runs alert; once its dialog is on screen with the focus, act(dialog) plays the user. A
// dialog nobody answers within five seconds ends with 999, so a failure cannot hang the tests.
long runAlert(StandardAlert& alert, std::function<void(GtkDialog*)> act) {
    struct Script {
        std::function<void(GtkDialog*)> act;
        bool acted = false;
        gint64 deadline;
    } script{std::move(act), false, g_get_monotonic_time() + 5'000'000};
    const guint source = g_timeout_add(
        20,
        +[](gpointer data) -> gboolean {
            auto* script = static_cast<Script*>(data);
            GtkDialog* dialog = shownMessageDialog();
            if (dialog != nullptr && !script->acted) {
                // Mapped comes before laid out: the buttons get their places on the next frames.
                script->acted = true;
                waitUntil([dialog] { return gtk_widget_get_width(buttonFor(dialog, 1000)) > 0; });
                settle(50);
                script->act(dialog);
            } else if (dialog != nullptr && g_get_monotonic_time() > script->deadline) {
                gtk_dialog_response(dialog, 999);
            }
            return G_SOURCE_CONTINUE;
        },
        &script);
    const long response = alert.runModal();
    g_source_remove(source);
    settle(20);
    return response;
}

class StandardAlertOnGtk : public GtkDisplayTest {};

TEST_F(StandardAlertOnGtk, ReturnsTheCodeOfTheButtonTheUserPressed) {
    struct Case {
        const char* name;
        std::vector<std::string> titles;
        std::function<void(GtkDialog*)> act;
        long expected;
    };
    const auto click = [](long response) {
        return [response](GtkDialog* dialog) { XInput::shared().click(buttonFor(dialog, response)); };
    };
    const auto key = [](guint keyval) { return [keyval](GtkDialog*) { XInput::shared().pressKey(keyval); }; };
    const std::vector<std::string> saveCancelDiscard{"Save", "Cancel", "Don't Save"};
    const Case cases[] = {
        {"click on the first button", saveCancelDiscard, click(1000), 1000},
        {"click on the third button", saveCancelDiscard, click(1002), 1002},
        {"Return presses the first button", saveCancelDiscard, key(GDK_KEY_Return), 1000},
        {"Escape presses Cancel", saveCancelDiscard, key(GDK_KEY_Escape), 1001},
        {"no buttons added: one OK button", {}, key(GDK_KEY_Return), 1000},
        {"Escape without a Cancel button does nothing",
         {"Retry", "Later"},
         [](GtkDialog* dialog) {
             XInput::shared().pressKey(GDK_KEY_Escape);
             settle(200);
             EXPECT_TRUE(gtk_widget_get_mapped(GTK_WIDGET(dialog))) << "the alert must stay";
             XInput::shared().click(buttonFor(dialog, 1001));
         },
         1001},
    };
    ASSERT_EQ(input().unavailableReason(), "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StandardAlert alert;
        alert.setMessageText("Save the report?");
        alert.setInformativeText("The scan of the disk is not saved yet.");
        for (const auto& title : c.titles) alert.addButtonWithTitle(title);
        EXPECT_EQ(runAlert(alert, c.act), c.expected);
    }
}

TEST_F(StandardAlertOnGtk, ShowsTheTextsAndTheFirstButtonAtTheRightAsTheDefault) {
    StandardAlert alert;
    alert.setMessageText("Delete the scan?");
    alert.setInformativeText("It cannot be restored.");
    alert.setAlertStyle(AlertStyle::Critical);
    alert.addButtonWithTitle("Delete");
    alert.addButtonWithTitle("Cancel");
    const long response = runAlert(alert, [](GtkDialog* dialog) {
        gchar* message = nullptr;
        gchar* secondary = nullptr;
        GtkMessageType type;
        g_object_get(dialog, "text", &message, "secondary-text", &secondary, "message-type", &type, nullptr);
        EXPECT_STREQ(message, "Delete the scan?");
        EXPECT_STREQ(secondary, "It cannot be restored.");
        EXPECT_EQ(type, GTK_MESSAGE_ERROR);
        g_free(message);
        g_free(secondary);
        GtkWidget* first = buttonFor(dialog, 1000);
        GtkWidget* second = buttonFor(dialog, 1001);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_GT(placedFrame(first, GTK_WIDGET(dialog)).x, placedFrame(second, GTK_WIDGET(dialog)).x);
        EXPECT_TRUE(gtk_widget_has_css_class(first, "suggested-action"));
        XInput::shared().click(second);
    });
    EXPECT_EQ(response, 1001);
}

}  // namespace
}  // namespace qv::ui::test
