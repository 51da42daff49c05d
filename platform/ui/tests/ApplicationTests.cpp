/*
 * Drives the application object with a headless driver standing in for the user, and covers modal
 * runs, the main loop, standard alerts, activation and appearance. Modal runs and the main loop
 * block their caller, so a test queues the input first, in a hook that fires when a run starts or
 * in a block on the main queue, and checks the outcome once the call returns. The application, the
 * driver and the main queue are shared by the tests, so windows are closed, observers stopped and
 * overrides taken away before a test ends.
 */
#include <gtest/gtest.h>

#include <vector>

#include "HeadlessEnvironment.h"
#include "qv/foundation/DesktopSettings.h"
#include "qv/foundation/MainQueue.h"
#include "qv/ui/Application.h"
#include "qv/ui/Button.h"
#include "qv/ui/HeadlessDriver.h"
#include "qv/ui/StandardAlert.h"
#include "qv/ui/Window.h"

namespace qv::ui {
namespace {

// An alert-like window: can become key whatever its style, two buttons that end the run.
class AlertWindow : public Window {
public:
    AlertWindow(Rect content, unsigned style, bool deferred) : Window(content, style, deferred) {}
    bool canBecomeKeyWindow() const override { return true; }
};

// Places the buttons from right to left: OK at x 315 and Cancel at 315 - 93 = 222, which leaves a
// gap of 2 between buttons 91 wide. OK ends the run with 1000 and Cancel with 1001, and the key
// equivalents give Return and Escape the same two results.
std::shared_ptr<AlertWindow> alertWindow() {
    auto window = Window::make<AlertWindow>({0, 0, 420, 123}, WindowStyle::DocModalWindow);
    const char* titles[] = {"OK", "Cancel"};
    const char* keys[] = {"\r", "\x1b"};
    for (long i = 0; i < 2; ++i) {
        auto button = Button::make({315.0 - 93 * i, 8.5, 91, 34});
        button->setTitle(titles[i]);
        button->setKeyEquivalent(keys[i]);
        // The index is captured by value, because the loop variable is gone by the time a click
        // runs the action.
        button->setAction([i](Control&) { Application::shared().stopModalWithCode(1000 + i); });
        window->contentView()->addSubview(button);
    }
    return window;
}

// Matches the driver's record by address and wants modal, visible and key to hold together. A
// window without a record counts as not modal.
bool isModalInDriver(const Window& window) {
    for (const auto& record : HeadlessDriver::windows()) {
        if (record.window.get() == &window) return record.modal && record.visible && record.key;
    }
    return false;
}

TEST(ModalRun, EndsWithTheCodeOfWhatTheUserDid) {
    auto& application = Application::shared();
    struct Case {
        const char* what;
        std::function<void(Window&)> act;
        long expected;
    } cases[] = {
        {"click Cancel",
         [](Window& window) {
             HeadlessDriver::click(*std::static_pointer_cast<Button>(
                 HeadlessDriver::findView(window, ViewKind::Button, std::string_view("Cancel"))));
         },
         1001},
        {"Return", [](Window&) { HeadlessDriver::typeKey("\r"); }, 1000},
        {"Escape", [](Window&) { HeadlessDriver::typeKey("\x1b"); }, 1001},
        {"abort", [](Window&) { Application::shared().abortModal(); }, ModalResponseAbort},
        {"driver", [](Window&) { HeadlessDriver::endModal(7); }, 7},
    };
    for (const auto& c : cases) {
        auto window = alertWindow();
        bool wasModal = false;
        // The hook has to be set before the run starts, since runModalForWindow does not return
        // until something ends the run. Capturing by reference works because the hook runs during
        // that call, while the window and the flag are still alive.
        HeadlessDriver::whenModalRunStarts([&] {
            wasModal = isModalInDriver(*window) && application.modalWindow() == window;
            c.act(*window);
        });
        EXPECT_EQ(application.runModalForWindow(window), c.expected) << c.what;
        EXPECT_TRUE(wasModal) << c.what;
        EXPECT_EQ(application.modalWindow(), nullptr);
        EXPECT_FALSE(isModalInDriver(*window));
        window->close();
    }
}

TEST(ModalRun, RunsNestAndTheMainQueueWorksInside) {
    auto& application = Application::shared();
    auto outer = alertWindow(), inner = alertWindow();
    std::vector<std::string> steps;
    // The second hook is set from inside the first, after the outer run has begun, so it belongs
    // to the next run to start, the inner one.
    HeadlessDriver::whenModalRunStarts([&] {
        steps.push_back("outer started");
        HeadlessDriver::whenModalRunStarts([&] {
            steps.push_back("inner started");
            // Work of the foundation's main queue runs on the nested loop too.
            foundation::MainQueue::async([&] { application.stopModalWithCode(2); });
        });
        // Blocks within the outer run's hook until the queued block stops it with 2. A stop ends
        // the innermost run alone: afterwards the outer window is modal again and needs its own
        // stop, with 1.
        long code = application.runModalForWindow(inner);
        steps.push_back("inner " + std::to_string(code));
        EXPECT_EQ(application.modalWindow(), outer);
        application.stopModalWithCode(1);
    });
    EXPECT_EQ(application.runModalForWindow(outer), 1);
    EXPECT_EQ(steps, (std::vector<std::string>{"outer started", "inner started", "inner 2"}));
    application.stopModalWithCode(3);  // outside a run: nothing to stop
    outer->close();
    inner->close();
}

TEST(MainLoop, RunsUntilTerminatedAndOnlyOnce) {
    auto& application = Application::shared();
    int nested = 0;
    // Queued before run() because run() blocks. The nested run() has to return at once for
    // terminate() to be reached; if it started a second loop, this test would hang.
    foundation::MainQueue::async([&] {
        application.run();  // inside the running loop: returns at once
        ++nested;
        application.terminate();
    });
    application.run();
    EXPECT_EQ(nested, 1);
}

TEST(StandardAlert, RecordedAndAnsweredByIndex) {
    HeadlessDriver::clearAlerts();
    StandardAlert alert;
    alert.setMessageText("Delete the report?");
    alert.setAlertStyle(AlertStyle::Critical);
    alert.addButtonWithTitle("Delete");
    alert.addButtonWithTitle("Cancel");
    // Answers are button indexes from zero, used up in order, and the result is 1000 plus the
    // index. So 1 gives 1001, 5 is held to the last of the two buttons and also gives 1001, and
    // the third run finds the queue empty.
    HeadlessDriver::answerStandardAlerts({1, 5});
    EXPECT_EQ(alert.runModal(), 1001);
    EXPECT_EQ(alert.runModal(), 1001);  // beyond the buttons: the last one
    EXPECT_EQ(alert.runModal(), 1000);  // no answer queued: the first
    EXPECT_EQ(alert.cancelButtonIndex(), 1u);

    // An alert given no buttons still runs and is recorded with a single OK. It is the fourth
    // record, at index 3, after the three runs of the first alert.
    StandardAlert bare;
    EXPECT_EQ(bare.runModal(), 1000);
    auto alerts = HeadlessDriver::alerts();
    ASSERT_EQ(alerts.size(), 4u);
    EXPECT_EQ(alerts[0].messageText, "Delete the report?");
    EXPECT_EQ(alerts[0].informativeText, std::nullopt);
    EXPECT_EQ(alerts[0].alertStyle, AlertStyle::Critical);
    EXPECT_EQ(alerts[0].buttonTitles, (std::vector<std::string>{"Delete", "Cancel"}));
    EXPECT_EQ(alerts[3].buttonTitles, (std::vector<std::string>{"OK"}));
    EXPECT_EQ(bare.cancelButtonIndex(), std::nullopt);
}

TEST(Activation, FocusActivatesLosingItDeactivatesAndPanelsHideMeanwhile) {
    auto& application = Application::shared();
    auto window = Window::make({0, 0, 100, 100}, WindowStyle::Titled);
    auto panel = Window::make<Panel>({0, 0, 100, 100}, WindowStyle::Titled | WindowStyle::UtilityWindow);
    auto keptPanel = Window::make<Panel>({0, 0, 100, 100}, WindowStyle::Titled | WindowStyle::UtilityWindow);
    // The two panels are made alike and differ in this flag only, so it alone accounts for one
    // hiding and the other staying.
    keptPanel->setHidesOnDeactivate(false);
    window->orderFront();
    panel->orderFront();
    keptPanel->orderFront();
    std::vector<bool> told;
    // Registered before the first focus, so the list holds the whole sequence: true for the first
    // focus, false when the last window loses it, true for activate(). The move from window to
    // panel adds no entry.
    auto stop = application.addActivationObserver([&](bool active) { told.push_back(active); });

    window->userDidFocus(true);
    EXPECT_TRUE(application.isActive());
    EXPECT_TRUE(window->isKeyWindow());
    // Focus moving to another of our windows does not deactivate.
    window->userDidFocus(false);
    panel->userDidFocus(true);
    // Running the pending work gives a deactivation queued by the window's loss of focus the
    // chance to happen, so the check below would catch it.
    foundation::MainQueue::runPending();
    EXPECT_TRUE(application.isActive());
    EXPECT_TRUE(panel->isKeyWindow());  // the user's focus makes even a utility panel key

    panel->userDidFocus(false);
    foundation::MainQueue::runPending();
    EXPECT_FALSE(application.isActive());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(keptPanel->isVisible());
    // Activation brings back the panel that deactivation hid, with no new orderFront().
    application.activate();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(told, (std::vector<bool>{true, false, true}));
    // The observer writes to a local list, so it is stopped before the windows close and before
    // that list goes away.
    stop();
    for (const auto& w : std::vector<std::shared_ptr<Window>>{window, panel, keptPanel}) w->close();
}

TEST(Appearance, FollowsTheDesktopSchemeAndTellsOnlyOfChanges) {
    auto& application = Application::shared();
    std::vector<Appearance> told;
    auto stop = application.addAppearanceObserver([&](Appearance appearance) { told.push_back(appearance); });
    // Starts from a known light scheme, whatever the desktop running the tests prefers. The notice
    // this may cause is then cleared, so the list holds later changes only.
    foundation::setDesktopColorSchemeOverride(foundation::DesktopColorScheme::PreferLight);
    application.appearanceMayHaveChanged();
    told.clear();

    foundation::setDesktopColorSchemeOverride(foundation::DesktopColorScheme::PreferDark);
    EXPECT_EQ(application.effectiveAppearance(), Appearance::Dark);
    // The second call finds dark already announced and adds nothing. Default then counts as light,
    // which gives exactly two notices for three calls.
    application.appearanceMayHaveChanged();
    application.appearanceMayHaveChanged();
    foundation::setDesktopColorSchemeOverride(foundation::DesktopColorScheme::Default);
    application.appearanceMayHaveChanged();
    EXPECT_EQ(told, (std::vector<Appearance>{Appearance::Dark, Appearance::Light}));
    EXPECT_STREQ(appearanceName(Appearance::Dark), "dark");
    stop();
    // Takes the override away again, since it would otherwise still apply to tests that run later.
    foundation::setDesktopColorSchemeOverride(std::nullopt);
}

}  // namespace
}  // namespace qv::ui
