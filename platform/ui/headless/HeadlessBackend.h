#pragma once

// The headless backend: peers that record what the model told them, the main screen the driver
// set, standard alerts answered from the driver's queue, and actions run when a modal run starts.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Backend.h"
#include "qv/ui/HeadlessDriver.h"

namespace qv::ui {

class HeadlessWindowPeer : public WindowPeer {
public:
    explicit HeadlessWindowPeer(Window& window);
    void frameChanged() override;
    void titleChanged() override;
    void styleChanged() override {}
    void contentViewChanged() override {}
    void toolbarChanged() override {}
    void orderFront(bool makeKey) override;
    void orderOut() override { myVisible = false; }
    void close() override { myVisible = false; }

    Rect shownFrame() const { return myFrame; }
    const std::string& shownTitle() const { return myTitle; }
    bool isShown() const { return myVisible; }
    bool isModal() const { return myModal; }
    void setModal(bool modal) { myModal = modal; }

private:
    Window& myWindow;
    Rect myFrame;
    std::string myTitle;
    bool myVisible = false;
    bool myModal = false;
};

struct HeadlessState {
    std::optional<Screen> screen = Screen({0, 0, 1440, 900}, {0, 0, 1440, 875}, 1);
    std::deque<std::size_t> alertAnswers;
    std::vector<HeadlessAlertRecord> alerts;
    std::vector<std::function<void()>> modalStartActions;
};

// The one state of the headless backend (made on first use, kept for the process). Exported,
// with the two calls below, for the headless driver (a test library of its own), which never
// touches a peer itself.
QV_UI_EXPORT HeadlessState& headlessState();
// What the headless backend shows of the window; none when another backend shows it.
QV_UI_EXPORT std::optional<HeadlessWindowRecord> headlessRecordOf(const std::shared_ptr<Window>& window);
// The window's frame as shown becomes the model's (the display server's answer to a resize).
QV_UI_EXPORT void headlessShowFrame(Window& window);

}  // namespace qv::ui
