// Real input on the GTK backend, sent through the X server: Return, Escape and letters reach the
// button whose key equivalent they are (before a focused button or a text field's typing can
// take them), and end a modal run with that button's code; clicks run actions on release, or on
// the press for a button that sends on mouse down; a search field commits only on Enter.

#include <gtest/gtest.h>

#include <optional>

#include "DisplayTestSupport.h"
#include "qv/ui/Application.h"
#include "qv/ui/Button.h"
#include "qv/ui/PopUpButton.h"
#include "qv/ui/SearchField.h"

namespace qv::ui::test {
namespace {

class Input : public GtkDisplayTest {
protected:
    // A window like the kit's alert: OK answers Return, Cancel Escape, "Don't Save" the letter d.
    void SetUp() override {
        GtkDisplayTest::SetUp();
        if (HasFatalFailure()) return;
        myWindow = makeWindow({100, 100, 420, 123}, WindowStyle::Titled | WindowStyle::DocModalWindow);
        const std::pair<const char*, const char*> buttons[] = {{"OK", "\r"}, {"Cancel", "\x1b"}, {"Don't Save", "d"}};
        double x = 315;
        for (std::size_t i = 0; i < 3; ++i) {
            auto button = Button::make({x, 8, 91, 32});
            button->setTitle(buttons[i].first);
            button->setKeyEquivalent(buttons[i].second);
            button->setAction([this, i](Control&) {
                myPressed.push_back(i);
                if (Application::shared().modalWindow()) Application::shared().stopModalWithCode(1000 + i);
            });
            myWindow->contentView()->addSubview(button);
            myButtons.push_back(button);
            x -= 93;
        }
    }

    std::shared_ptr<Window> myWindow;
    std::vector<std::shared_ptr<Button>> myButtons;
    std::vector<std::size_t> myPressed;
};

TEST_F(Input, KeysReachTheButtonWhoseKeyEquivalentTheyAreEvenWhenAnotherButtonHasTheFocus) {
    ASSERT_NO_FATAL_FAILURE(showAndWait(*myWindow));
    // GTK would have a focused button take Return for itself.
    gtk_widget_grab_focus(widgetOf(*myButtons[1]));
    struct Case {
        guint keysym;
        std::optional<std::size_t> pressed;
    };
    for (const Case c :
         {Case{GDK_KEY_Return, 0}, Case{GDK_KEY_Escape, 1}, Case{GDK_KEY_d, 2}, Case{GDK_KEY_x, std::nullopt}}) {
        SCOPED_TRACE(gdk_keyval_name(c.keysym));
        myPressed.clear();
        ASSERT_TRUE(input().pressKey(c.keysym));
        settle(100);
        if (c.pressed)
            EXPECT_EQ(myPressed, std::vector<std::size_t>{*c.pressed});
        else
            EXPECT_TRUE(myPressed.empty());
    }
}

TEST_F(Input, AKeyEndsTheModalRunWithItsButtonsCode) {
    for (auto [keysym, code] : {std::pair{guint{GDK_KEY_Return}, 1000L}, {GDK_KEY_Escape, 1001L}, {GDK_KEY_d, 1002L}}) {
        SCOPED_TRACE(gdk_keyval_name(keysym));
        // Once the modal window has the focus, a key press; the run is what ends it.
        struct Pending {
            GtkWindow* window;
            guint keysym;
        } pending{gtkWindowOf(*myWindow), keysym};
        g_timeout_add(
            20,
            +[](gpointer data) -> gboolean {
                auto* pending = static_cast<Pending*>(data);
                if (!gtk_window_is_active(pending->window)) return G_SOURCE_CONTINUE;
                XInput::shared().pressKey(pending->keysym);
                return G_SOURCE_REMOVE;
            },
            &pending);
        // A run that nothing ends would hang the test: a guard stops it with a code no button has.
        const guint guard = g_timeout_add(
            5000,
            +[](gpointer) -> gboolean {
                Application::shared().abortModal();
                return G_SOURCE_REMOVE;
            },
            nullptr);
        EXPECT_EQ(Application::shared().runModalForWindow(myWindow), code);
        g_source_remove(guard);
        myWindow->orderOut();
        settle(50);
    }
}

TEST_F(Input, ClicksRunTheActionOnReleaseOrOnThePressAndNeverForADisabledButton) {
    ASSERT_NO_FATAL_FAILURE(showAndWait(*myWindow));
    auto& pointer = input();
    GtkWidget* ok = widgetOf(*myButtons[0]);

    ASSERT_TRUE(pointer.pointAt(ok) && pointer.pressButton());
    settle(100);
    EXPECT_TRUE(myPressed.empty()) << "a push button acts on release";
    ASSERT_TRUE(pointer.releaseButton());
    settle(100);
    EXPECT_EQ(myPressed, std::vector<std::size_t>{0});

    myPressed.clear();
    myButtons[0]->sendActionOn(ActionTrigger::MouseDown);
    ASSERT_TRUE(pointer.pointAt(ok) && pointer.pressButton());
    settle(100);
    EXPECT_EQ(myPressed, std::vector<std::size_t>{0}) << "a mouse-down button acts on the press";
    ASSERT_TRUE(pointer.releaseButton());
    settle(100);
    EXPECT_EQ(myPressed, std::vector<std::size_t>{0}) << "and not again on release";

    myPressed.clear();
    myButtons[2]->setEnabled(false);
    ASSERT_TRUE(pointer.click(widgetOf(*myButtons[2])));
    settle(100);
    EXPECT_TRUE(myPressed.empty());
    EXPECT_FALSE(gtk_widget_get_sensitive(widgetOf(*myButtons[2])));
}

TEST_F(Input, TypingIntoASearchFieldIsTypingAndEnterCommitsTheWholeText) {
    auto field = SearchField::make({10, 50, 205, 25});
    field->setSendsWholeSearchString(true);
    std::vector<std::string> searches;
    field->setAction(
        [&searches](Control& sender) { searches.push_back(static_cast<SearchField&>(sender).stringValue()); });
    myWindow->contentView()->addSubview(field);
    ASSERT_NO_FATAL_FAILURE(showAndWait(*myWindow));
    ASSERT_TRUE(input().click(widgetOf(*field)));
    settle(100);
    for (guint key : {GDK_KEY_d, GDK_KEY_i, GDK_KEY_s, GDK_KEY_k}) ASSERT_TRUE(input().pressKey(key));
    settle(100);
    EXPECT_TRUE(myPressed.empty()) << "the letter d was typed, not the Don't Save button's key";
    EXPECT_TRUE(searches.empty()) << "no search before Enter";
    EXPECT_EQ(field->stringValue(), "disk");
    ASSERT_TRUE(input().pressKey(GDK_KEY_Return));
    settle(100);
    EXPECT_EQ(searches, std::vector<std::string>{"disk"});
    EXPECT_TRUE(myPressed.empty()) << "Enter went to the field, not to the default button";
}

TEST_F(Input, ChoosingAPullDownItemRunsItsAction) {
    auto popUp = PopUpButton::make({10, 50, 40, 25}, true);
    popUp->addItemsWithTitles({" ", "Normal", "Larger", "Extra large"});
    std::vector<std::string> chosen;
    for (std::size_t i = 1; i < 4; ++i) {
        popUp->itemAtIndex(i)->setAction([&chosen](MenuItem& item) { chosen.push_back(item.title()); });
    }
    myWindow->contentView()->addSubview(popUp);
    ASSERT_NO_FATAL_FAILURE(showAndWait(*myWindow));

    GtkWidget* menuButton = widgetOf(*popUp);
    ASSERT_TRUE(GTK_IS_MENU_BUTTON(menuButton));
    ASSERT_TRUE(input().click(menuButton));
    GtkPopover* popover = gtk_menu_button_get_popover(GTK_MENU_BUTTON(menuButton));
    ASSERT_TRUE(waitUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(popover)); }));
    // The list holds the items after the title item, in order.
    GtkWidget* list = gtk_popover_get_child(popover);
    GtkWidget* larger = gtk_widget_get_next_sibling(gtk_widget_get_first_child(list));
    ASSERT_NE(larger, nullptr);
    ASSERT_TRUE(waitUntil([&] { return gtk_widget_get_width(larger) > 0; }));
    ASSERT_TRUE(input().click(larger));
    ASSERT_TRUE(waitUntil([&] { return !chosen.empty(); }));
    EXPECT_EQ(chosen, std::vector<std::string>{"Larger"});
    EXPECT_TRUE(waitUntil([&] { return !gtk_widget_get_visible(GTK_WIDGET(popover)); }));
}

}  // namespace
}  // namespace qv::ui::test
