#pragma once

// The headless backend's test driver. The headless backend realises the model by recording:
// it keeps what each window shows, draws snapshots from the model with cairo and Pango, and
// answers standard alerts as the driver says. The driver sets the main screen, lists windows,
// finds views, acts as the user (clicks, keys, search commits, resizes) and ends modal runs.
// Call install() before anything else uses the toolkit. Main thread only.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qv/ui/Export.h"
#include "qv/ui/Screen.h"
#include "qv/ui/StandardAlert.h"
#include "qv/ui/View.h"

namespace qv::ui {

class Control;
class SearchField;
class Window;

// What the headless backend shows of a window.
struct HeadlessWindowRecord {
    std::shared_ptr<Window> window;
    Rect frame;
    std::string title;
    bool visible = false;
    bool key = false;
    bool modal = false;
};

// A standard alert as it was shown.
struct HeadlessAlertRecord {
    std::optional<std::string> messageText;
    std::optional<std::string> informativeText;
    AlertStyle alertStyle = AlertStyle::Warning;
    std::vector<std::string> buttonTitles;
};

class QV_UI_EXPORT HeadlessDriver {
public:
    // Chooses the headless backend; false when another one is already in use.
    static bool install();

    // The main screen from now on (none: no screen). Default: 1440 × 900 at scale 1, visible
    // frame 0, 0, 1440, 875.
    static void setMainScreen(std::optional<Screen> screen);

    static std::vector<HeadlessWindowRecord> windows();
    // The first view of the window's content view tree, then of its toolbar items' views (depth
    // first), of that kind whose title (button, pop-up face) or string value (text fields) is
    // title; any title when none.
    static std::shared_ptr<View> findView(const Window& window, ViewKind kind,
                                          std::optional<std::string_view> title = std::nullopt);

    // The user clicks the control (performClick).
    static bool click(Control& control);
    // The user types key (with modifiers) into the key window; false when nothing answered.
    static bool typeKey(std::string_view key, unsigned modifiers = 0);
    // The user types text into the search field, then presses Enter.
    static void commitSearch(SearchField& field, std::string text);
    // The user resizes the window's content to size (the layout runs).
    static void resizeContent(Window& window, Size size);

    // Ends the innermost modal run with code.
    static void endModal(long code);
    // Runs action once the next modal run has started (from inside its loop), so a test can
    // call runModalForWindow() and act on the modal window.
    static void whenModalRunStarts(std::function<void()> action);

    // The next standard alerts are answered, in order, by pressing the button of these indexes
    // (an index beyond the buttons presses the last one). Without a queued answer an alert is
    // answered with its first button.
    static void answerStandardAlerts(std::vector<std::size_t> buttonIndexes);
    // The alerts shown so far, oldest first; clearAlerts() forgets them.
    static std::vector<HeadlessAlertRecord> alerts();
    static void clearAlerts();
};

}  // namespace qv::ui
