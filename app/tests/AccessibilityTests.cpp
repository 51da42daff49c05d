// The application as a screen reader and a keyboard meet it. Each window's accessible tree is
// read over the accessibility bus by qv-accessible-tree, a program beside the test (a process
// cannot ask itself): every control in it has a role and a name. The flows are driven by key
// presses through the X server alone: Tab reaches each control, Return and Space press buttons,
// letters type into fields. The test program runs on a session bus of its own
// (dbus-run-session, see CMakeLists.txt), on which the accessibility bus and its registry start
// when the toolkit first asks for them.
#include <gio/gio.h>
#include <gtk/gtk.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Alerts.h"
#include "AppFixture.h"
#include "DisplayTestSupport.h"
#include "Localized.h"
#include "ReportFile.h"
#include "qv/ui/Application.h"
#include "qv/ui/WindowCapture.h"
#include "support/MainLoop.h"
#include "StorageScan.h"
#include "testsupport/Files.h"
#include "testsupport/TempDirectory.h"

namespace qv::app::test {
namespace {

using web::testing::runUntil;

// One line of qv-accessible-tree: an object of a window or a page.
struct Accessible {
    int level = 0;
    std::string role;
    std::string name;
    std::string states;
    bool has(const std::string& state) const {
        std::stringstream listed(states);
        for (std::string word; std::getline(listed, word, ',');)
            if (word == state) return true;
        return false;
    }
};

// An application's windows or a web page's objects, in the order the tree lists them.
struct Section {
    std::string kind;  // "application" or "web"
    std::vector<Accessible> objects;
};

struct Tree {
    std::vector<Section> sections;
    std::string text;

    // The objects of the application's window named title (its own line first).
    std::vector<Accessible> window(const std::string& title) const {
        for (const auto& section : sections) {
            if (section.kind != "application") continue;
            for (std::size_t i = 0; i < section.objects.size(); ++i) {
                if (section.objects[i].level != 1 || section.objects[i].name != title) continue;
                std::vector<Accessible> found{section.objects[i]};
                for (std::size_t j = i + 1; j < section.objects.size() && section.objects[j].level > 1; ++j)
                    found.push_back(section.objects[j]);
                return found;
            }
        }
        return {};
    }
    // The objects of the web page whose document is named title.
    std::vector<Accessible> page(const std::string& title) const {
        for (const auto& section : sections) {
            if (section.kind != "web") continue;
            for (const auto& object : section.objects)
                if (object.role == "document web" && object.name == title) return section.objects;
        }
        return {};
    }
};

Tree parseTree(const std::string& text) {
    Tree tree;
    tree.text = text;
    std::stringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const auto indent = line.find_first_not_of(' ');
        if (indent == std::string::npos) continue;
        Accessible object;
        object.level = static_cast<int>(indent / 2);
        std::stringstream fields(line.substr(indent));
        std::getline(fields, object.role, '|');
        std::getline(fields, object.name, '|');
        std::getline(fields, object.states);
        if (object.level == 0) {
            tree.sections.push_back({object.role, {}});
        } else if (!tree.sections.empty()) {
            tree.sections.back().objects.push_back(object);
        }
    }
    return tree;
}

// What a user operates or the keyboard can reach: each must carry a name a screen reader can
// read out. A page's document and its scroller are the web view's own, named by the page.
bool isControl(const Accessible& object) {
    static const char* const roles[] = {"push button", "toggle button", "entry",      "text",        "combo box",
                                        "list box",    "tree",          "tree table", "menu item",   "check box",
                                        "radio button", "slider",       "spin button", "password text", "link"};
    if (std::find(std::begin(roles), std::end(roles), object.role) != std::end(roles)) return true;
    return object.has("focusable") && object.role != "scroll pane" && object.role != "document web";
}

// "role name" of every control, in the tree's order.
std::vector<std::string> controls(const std::vector<Accessible>& objects) {
    std::vector<std::string> listed;
    for (const auto& object : objects)
        if (isControl(object)) listed.push_back(object.role + " " + object.name);
    return listed;
}

std::vector<std::string> unnamedControls(const std::vector<Accessible>& objects) {
    std::vector<std::string> listed;
    for (const auto& object : objects)
        if (isControl(object) && object.name.empty()) listed.push_back(object.role + " [" + object.states + "]");
    return listed;
}

bool lists(const std::vector<std::string>& listed, const std::string& control) {
    return std::find(listed.begin(), listed.end(), control) != listed.end();
}

class AccessibilityTest : public AppTest {
protected:
    // A failure here would only skip the tests (so CTest counts them as passed): SetUp fails
    // each of them instead.
    static void SetUpTestSuite() {
        startAccessibility();
        if (!::testing::Test::HasFatalFailure()) AppTest::SetUpTestSuite();
        ourSetUpFailed = ::testing::Test::HasFatalFailure();
    }

    static void startAccessibility() {
        ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "no private session bus";
        // The accessibility bus's launcher keeps its socket in the runtime directory it starts
        // with, named after the display: a directory of this process's own, so that two test
        // programs on one machine never meet there. It also learns this process's display.
        static const testsupport::TempDirectory runtime;
        ::chmod(runtime.path().c_str(), 0700);
        GError* error = nullptr;
        GDBusConnection* session = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        ASSERT_NE(session, nullptr) << (error ? error->message : "");
        GVariantBuilder environment;
        g_variant_builder_init(&environment, G_VARIANT_TYPE("a{ss}"));
        g_variant_builder_add(&environment, "{ss}", "XDG_RUNTIME_DIR", runtime.path().c_str());
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "GDK_BACKEND"}) {
            if (const char* value = std::getenv(name)) g_variant_builder_add(&environment, "{ss}", name, value);
        }
        GVariant* reply = g_dbus_connection_call_sync(
            session, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "UpdateActivationEnvironment", g_variant_new("(a{ss})", &environment), nullptr, G_DBUS_CALL_FLAGS_NONE,
            5000, nullptr, &error);
        ASSERT_NE(reply, nullptr) << (error ? error->message : "");
        g_variant_unref(reply);
        g_object_unref(session);
        // The display harness turns the toolkit's accessibility off for every other test.
        ::unsetenv("GTK_A11Y");
    }

    void SetUp() override {
        ASSERT_FALSE(ourSetUpFailed) << "the accessibility bus or the toolkit did not start";
        AppTest::SetUp();
        if (HasFatalFailure()) return;
        GtkWindow* window = ui::test::gtkWindowOf(*myWindow->window());
        ASSERT_TRUE(runUntil([&] { return gtk_window_is_active(window); })) << "the window has no focus";
        ASSERT_EQ(ui::test::XInput::shared().unavailableReason(), "");
    }

    static inline bool ourSetUpFailed = false;

    kit::QVWebView& storage() { return *myWindow->storage().view(); }
    kit::QVWebView& reports() { return *myWindow->reports().view(); }

    // The tree as the tool prints it now; the main loop runs meanwhile, so the toolkit and the
    // pages answer its questions.
    static Tree readTree() {
        GError* error = nullptr;
        GSubprocess* tool = g_subprocess_new(G_SUBPROCESS_FLAGS_STDOUT_PIPE, &error, QV_APP_ACCESSIBLE_TREE, nullptr);
        if (tool == nullptr) {
            ADD_FAILURE() << error->message;
            g_clear_error(&error);
            return {};
        }
        struct Answer {
            bool done = false;
            std::string out;
        } answer;
        g_subprocess_communicate_utf8_async(
            tool, nullptr, nullptr,
            +[](GObject* source, GAsyncResult* result, gpointer data) {
                auto& answer = *static_cast<Answer*>(data);
                gchar* out = nullptr;
                if (g_subprocess_communicate_utf8_finish(G_SUBPROCESS(source), result, &out, nullptr, nullptr)) {
                    answer.out = out != nullptr ? out : "";
                    g_free(out);
                }
                answer.done = true;
            },
            &answer);
        const bool ended = runUntil([&] { return answer.done; }, std::chrono::seconds(60));
        if (!ended) g_subprocess_force_exit(tool);
        EXPECT_TRUE(ended) << "qv-accessible-tree did not end";
        runUntil([&] { return answer.done; });
        g_object_unref(tool);
        return parseTree(answer.out);
    }

    // Reads the tree until condition holds of it (the web engine builds a page's tree lazily).
    static Tree readTreeUntil(const std::function<bool(const Tree&)>& condition) {
        Tree tree;
        for (int attempt = 0; attempt < 20; ++attempt) {
            tree = readTree();
            if (condition(tree)) break;
            web::testing::runFor(std::chrono::milliseconds(300));
        }
        return tree;
    }

    static void press(guint keysym) {
        ASSERT_TRUE(ui::test::XInput::shared().pressKey(keysym)) << gdk_keyval_name(keysym);
        web::testing::runFor(std::chrono::milliseconds(60));
    }
    // Types text key by key (characters without Shift: lower-case letters, digits, / - .).
    static void typeKeys(const std::string& text) {
        for (const char c : text) press(gdk_unicode_to_keyval(static_cast<unsigned char>(c)));
    }

    std::string focusedElement(kit::QVWebView& page) {
        return evaluate(page, "document.hasFocus() && document.activeElement ? document.activeElement.id : ''");
    }
    // Presses Tab until the element with that id on page has the keyboard focus.
    bool tabTo(kit::QVWebView& page, const std::string& id, int most = 60) {
        for (int presses = 0; presses <= most; ++presses) {
            if (runUntil([&] { return focusedElement(page) == id; }, std::chrono::milliseconds(presses ? 400 : 50)))
                return true;
            press(GDK_KEY_Tab);
        }
        return false;
    }
    // With QV_ACCESSIBILITY_SCREENSHOTS naming a folder, the window's picture goes there as
    // name.png (how the focus looks is for a person to judge).
    static void picture(const ui::Window& window, const std::string& name) {
        const char* folder = std::getenv("QV_ACCESSIBILITY_SCREENSHOTS");
        if (folder == nullptr) return;
        const auto written = ui::writeWindowPNG(window, std::string(folder) + "/" + name + ".png");
        EXPECT_TRUE(written) << written.error().text();
    }

    // Presses Tab until target (or a widget inside it) has the application window's focus.
    bool tabToWidget(GtkWidget* target, int most = 60) {
        GtkWindow* window = ui::test::gtkWindowOf(*myWindow->window());
        const auto focused = [&] {
            GtkWidget* focus = gtk_window_get_focus(window);
            return focus != nullptr && (focus == target || gtk_widget_is_ancestor(focus, target));
        };
        for (int presses = 0; presses < most && !runUntil(focused, std::chrono::milliseconds(200)); ++presses)
            press(GDK_KEY_Tab);
        return focused();
    }
};

TEST_F(AccessibilityTest, TheWindowListsEveryControlOfItsChromeAndItsPagesByName) {
    const std::string storageTitle = localized("Storage");
    const Tree tree = readTreeUntil([&](const Tree& tree) {
        return !tree.window(std::string("Diagnostics")).empty() && !controls(tree.page(storageTitle)).empty();
    });
    const auto window = tree.window(std::string("Diagnostics"));
    ASSERT_FALSE(window.empty()) << tree.text;
    EXPECT_EQ(window.front().role, "frame");
    const auto chrome = controls(window);
    EXPECT_TRUE(lists(chrome, "entry " + localized("Search Help"))) << ::testing::PrintToString(chrome);
    EXPECT_TRUE(lists(chrome, "push button " + localized("Help"))) << ::testing::PrintToString(chrome);
    EXPECT_EQ(unnamedControls(window), std::vector<std::string>{}) << tree.text;

    const auto page = tree.page(storageTitle);
    const auto listed = controls(page);
    const std::pair<const char*, const char*> storageControls[] = {
        {"push button", "Storage"},       {"push button", "Reports"},
        {"push button", "Help"},          {"entry", "Folder"},
        {"push button", "Choose…"},       {"push button", "Scan"},
        {"push button", "Cancel"},        {"push button", "Help on the folder tree"},
        {"push button", "Up"},            {"push button", "Help on the picture"},
        {"push button", "Refresh"},       {"push button", "Help on the volumes"},
        {"entry", "Report"},              {"push button", "Compare"},
        {"push button", "Help on comparisons"}};
    for (const auto& [role, name] : storageControls) {
        const std::string wanted = std::string(role) + " " + localized(name);
        EXPECT_TRUE(lists(listed, wanted)) << wanted << " in " << ::testing::PrintToString(listed);
    }
    EXPECT_EQ(unnamedControls(page), std::vector<std::string>{}) << tree.text;
    // The Reports page, hidden behind the Storage page, is in the tree too.
    const auto reports = tree.page(localized("Reports"));
    const auto reportControls = controls(reports);
    const std::pair<const char*, const char*> reportsControls[] = {
        {"entry", "Folder"}, {"push button", "List"}, {"push button", "Save last scan"}, {"list box", "Saved reports"}};
    for (const auto& [role, name] : reportsControls) {
        const std::string wanted = std::string(role) + " " + localized(name);
        EXPECT_TRUE(lists(reportControls, wanted)) << wanted << " in " << ::testing::PrintToString(reportControls);
    }
    EXPECT_EQ(unnamedControls(reports), std::vector<std::string>{}) << tree.text;
    std::cout << "Accessible tree of the window:\n" << tree.text;
}

TEST_F(AccessibilityTest, TheAlertIsNamedByItsMessageAndAnsweredByTheKeyboard) {
    // The alert comes up over the window; the tree is read inside its modal run, then Return
    // presses its default button.
    myAlerts.reset();
    showAlert(notice::FolderUnreadable, aboutItem("/nowhere", "No such file or directory"), AlertKind::Critical);
    struct Run {
        AccessibilityTest* test;
        Tree tree;
        bool read = false;
    } run{this, {}, false};
    const guint source = g_timeout_add(
        100,
        +[](gpointer data) -> gboolean {
            auto& run = *static_cast<Run*>(data);
            const auto alert = ui::Application::shared().modalWindow();
            if (run.read || !alert || !alert->isVisible()) return G_SOURCE_CONTINUE;
            if (!gtk_window_is_active(ui::test::gtkWindowOf(*alert))) return G_SOURCE_CONTINUE;
            run.read = true;
            // Tab keeps the focus on the one button and shows where it is.
            ui::test::XInput::shared().pressKey(GDK_KEY_Tab);
            web::testing::runFor(std::chrono::milliseconds(300));
            picture(*alert, "focus-alert");
            const std::string message = localized(notice::FolderUnreadable);
            run.tree = readTreeUntil([&](const Tree& tree) { return !tree.window(message).empty(); });
            ui::test::XInput::shared().pressKey(GDK_KEY_Return);
            return G_SOURCE_REMOVE;
        },
        &run);
    const bool answered = runUntil([&] { return run.read && !ui::Application::shared().modalWindow(); },
                                   std::chrono::seconds(60));
    if (!run.read) g_source_remove(source);
    ASSERT_TRUE(answered) << "the alert did not come up, or Return did not answer it";
    const auto alert = run.tree.window(localized(notice::FolderUnreadable));
    ASSERT_FALSE(alert.empty()) << run.tree.text;
    const auto listed = controls(alert);
    EXPECT_TRUE(lists(listed, "push button " + localized("OK"))) << ::testing::PrintToString(listed);
    EXPECT_EQ(unnamedControls(alert), std::vector<std::string>{}) << run.tree.text;
    std::vector<std::string> labels;
    for (const auto& object : alert)
        if (object.role == "label") labels.push_back(object.name);
    EXPECT_TRUE(lists(labels, localized(notice::FolderUnreadable))) << ::testing::PrintToString(labels);
    EXPECT_TRUE(lists(labels, "/nowhere No such file or directory")) << ::testing::PrintToString(labels);
    std::cout << "Accessible tree of the alert:\n" << run.tree.text;
}

TEST_F(AccessibilityTest, AScanRunsFromTheKeyboardAlone) {
    // Typed key by key: lower-case letters, digits and the separator only.
    const std::string folder = "/tmp/qv-keys-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder + "/photos");
    std::ofstream(folder + "/photos/a.jpg") << std::string(40 * 1024, 'x');
    ASSERT_TRUE(waitForSteadyPage(storage()));
    ASSERT_TRUE(tabTo(storage(), "folder")) << "Tab never reached the folder field";
    typeKeys(folder);
    ASSERT_TRUE(tabTo(storage(), "choose"));  // leaving the field commits what it holds
    ASSERT_TRUE(runUntil([&] { return myWindow->storage().model()->myFolder == folder; }))
        << myWindow->storage().model()->myFolder << " field: "
        << evaluate(storage(), "document.getElementById('folder').value") << " focus: " << focusedElement(storage());
    ASSERT_TRUE(tabTo(storage(), "scan"));
    press(GDK_KEY_Return);
    EXPECT_TRUE(runUntil([&] { return myWindow->storage().lastResult().has_value(); }))
        << "Return on Scan did not scan";
    std::filesystem::remove_all(folder);
}

TEST_F(AccessibilityTest, AScanIsCancelledFromTheKeyboard) {
    // A scanner that starts diskmeter only once the control file (its third argument) says
    // cancel: the scan runs until the keyboard's Cancel reaches it, then ends cancelled.
    testsupport::TempDirectory programs;
    const std::string scanner = programs / "waiting-diskmeter";
    testsupport::writeFile(scanner, "#!/bin/sh\n"
                                    "until grep -q cancel \"$3\" 2>/dev/null; do sleep 0.01; done\n"
                                    "exec '" + StorageScan::locateScanner().value_or("diskmeter") +
                                        "' \"$1\" \"$2\" \"$3\"\n");
    ::chmod(scanner.c_str(), 0700);
    myWindow->storage().setScanner(scanner);
    ASSERT_TRUE(waitForSteadyPage(storage()));
    ASSERT_TRUE(tabTo(storage(), "folder"));
    typeKeys("/tmp");
    ASSERT_TRUE(tabTo(storage(), "scan"));
    press(GDK_KEY_Return);
    ASSERT_TRUE(runUntil([&] { return myWindow->storage().isScanning(); })) << "Return on Scan started nothing";
    ASSERT_TRUE(tabTo(storage(), "cancel"));
    press(GDK_KEY_space);
    EXPECT_TRUE(pageShows(storage(), "document.getElementById('status').textContent",
                          localized("Cancelled: the sizes below are partial.")));
    ASSERT_TRUE(myWindow->storage().lastResult());
    EXPECT_TRUE(myWindow->storage().lastResult()->cancelled);
}

TEST_F(AccessibilityTest, TabReachesEveryControlOfThePageInOrder) {
    ASSERT_TRUE(waitForSteadyPage(storage()));
    ASSERT_TRUE(tabTo(storage(), "show-storage"));
    std::vector<std::string> reached;
    bool leftThePage = false;
    for (int presses = 0; presses < 40 && !leftThePage; ++presses) {
        press(GDK_KEY_Tab);
        web::testing::runFor(std::chrono::milliseconds(100));
        const std::string id = focusedElement(storage());
        leftThePage = id.empty();
        if (!id.empty() && (reached.empty() || reached.back() != id)) reached.push_back(id);
        if (id == "scan") picture(*myWindow->window(), "focus-page-scan");
        if (id == "tree") picture(*myWindow->window(), "focus-page-tree");
    }
    // After the page's last control, Tab goes on to the window's toolbar, not into a part of
    // the web view that keeps it.
    ASSERT_TRUE(leftThePage) << ::testing::PrintToString(reached);
    EXPECT_TRUE(tabToWidget(ui::test::widgetOf(*myWindow->help().menu()), 2)) << "Tab did not reach the Help menu";
    for (const char* id : {"show-reports", "context-help", "folder", "choose", "scan", "cancel", "help-folder-tree",
                           "tree", "help-storage-picture", "picture", "refresh-volumes", "help-volumes", "report",
                           "compare", "help-compare-reports"}) {
        EXPECT_NE(std::find(reached.begin(), reached.end(), id), reached.end()) << id;
    }
    const auto before = [&](const char* a, const char* b) {
        return std::find(reached.begin(), reached.end(), a) < std::find(reached.begin(), reached.end(), b);
    };
    EXPECT_TRUE(before("folder", "scan") && before("scan", "cancel") && before("cancel", "tree"))
        << ::testing::PrintToString(reached);
}

TEST_F(AccessibilityTest, AReportIsSavedPickedAndPreviewedFromTheKeyboard) {
    testsupport::TempDirectory tree;
    tree.makeFile("videos/film.mkv", 64 * 1024);
    startScan(tree.path());
    ASSERT_TRUE(runUntil([&] { return myWindow->storage().lastResult().has_value(); }));
    const std::string folder = "/tmp/qv-reports-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    // To the Reports page by its button in the pages' bar.
    ASSERT_TRUE(waitForSteadyPage(storage()));
    ASSERT_TRUE(tabTo(storage(), "show-reports"));
    press(GDK_KEY_space);
    ASSERT_TRUE(runUntil([&] { return myWindow->currentPage() == "reports"; })) << "Space on Reports";
    ASSERT_TRUE(waitForSteadyPage(reports()));
    ASSERT_TRUE(tabTo(reports(), "report-folder"));
    typeKeys(folder);
    ASSERT_TRUE(tabTo(reports(), "choose-reports"));
    ASSERT_TRUE(runUntil([&] { return myWindow->reports().model()->myFolder == folder; }));
    ASSERT_TRUE(tabTo(reports(), "save-report"));
    press(GDK_KEY_Return);
    ASSERT_TRUE(runUntil([&] { return !myWindow->reports().previewHTML().empty(); })) << "Return on Save";
    // A second report, then the list picks the first by the arrow keys and previews it.
    const auto first = listReports(folder);
    ASSERT_TRUE(first && first->size() == 1);
    ASSERT_TRUE(waitForSteadyPage(reports()));
    ASSERT_TRUE(tabTo(reports(), "save-report"));
    press(GDK_KEY_Return);
    ASSERT_TRUE(runUntil([&] {
        const auto names = listReports(folder);
        return names && names->size() == 2;
    }));
    ASSERT_TRUE(waitForSteadyPage(reports()));
    ASSERT_TRUE(tabTo(reports(), "reports"));
    const std::string chosen = evaluate(reports(), "document.getElementById('reports').value");
    press(chosen == first->front() ? GDK_KEY_Down : GDK_KEY_Up);
    press(chosen == first->front() ? GDK_KEY_Up : GDK_KEY_Down);
    if (chosen == first->front()) press(GDK_KEY_Down);
    EXPECT_TRUE(runUntil([&] { return myWindow->reports().model()->mySelected != chosen; }))
        << "the arrow keys chose no other report than " << chosen;
    std::filesystem::remove_all(folder);
}

TEST_F(AccessibilityTest, HelpIsSearchedFollowedAndOpenedFromTheKeyboard) {
    auto& help = myWindow->help();
    const auto shownPage = [&] {
        const auto& history = help.manager()->history();
        return history.empty() ? std::string() : history.back().lastPathComponent();
    };
    // Search: the window comes up with the toolbar's search field first; type, Enter.
    ASSERT_TRUE(tabToWidget(ui::test::widgetOf(*help.searchField()), 0)) << "the search field is not first";
    typeKeys("cancel");
    press(GDK_KEY_Return);
    ASSERT_TRUE(runUntil([&] { return help.menu()->items().size() > 2; })) << "Enter did not search";
    // Follow: Tab to the Help menu, Space opens it, Down and Return choose the first match.
    ASSERT_TRUE(tabToWidget(ui::test::widgetOf(*help.menu()), 3)) << "Tab never reached the Help menu";
    const std::string match = help.menu()->items()[2]->title();
    press(GDK_KEY_space);
    web::testing::runFor(std::chrono::milliseconds(300));
    press(GDK_KEY_Down);
    press(GDK_KEY_Return);
    ASSERT_TRUE(runUntil([&] { return !shownPage().empty(); })) << "no match followed: " << match;
    const auto& helpWindow = help.manager()->window();
    ASSERT_TRUE(helpWindow);
    const Tree tree = readTreeUntil([&](const Tree& tree) { return !tree.window(helpWindow->title()).empty(); });
    const auto objects = tree.window(helpWindow->title());
    ASSERT_FALSE(objects.empty()) << tree.text;
    const auto listed = controls(objects);
    for (const char* name : {"Back", "Forward", "Home", "Font size", "Search"})
        EXPECT_NE(std::find_if(listed.begin(), listed.end(),
                               [&](const std::string& control) {
                                   return control.ends_with(std::string(" ") + name);
                               }),
                  listed.end())
            << name << " in " << ::testing::PrintToString(listed);
    EXPECT_EQ(unnamedControls(objects), std::vector<std::string>{}) << tree.text;
    std::cout << "Accessible tree of the help window:\n" << tree.text;

    // Open: back in the application's window (as the user switches to it: on Wayland no client
    // can take the focus itself), Space on the page's help button opens its section of the book.
    myWindow->window()->makeKeyAndOrderFront();
    GtkWindow* window = ui::test::gtkWindowOf(*myWindow->window());
    ASSERT_TRUE(ui::test::XInput::shared().activate(window));
    ASSERT_TRUE(runUntil([&] { return gtk_window_is_active(window); }));
    ASSERT_TRUE(waitForSteadyPage(storage()));
    ASSERT_TRUE(tabTo(storage(), "context-help"));
    press(GDK_KEY_space);
    ASSERT_TRUE(runUntil([&] { return shownPage() == "scanner.html" && help.manager()->history().size() > 1; }))
        << shownPage();

    helpWindow->close();
}
}  // namespace
}  // namespace qv::app::test
