/*
 * Shows windows, views and alerts without a display: window peers copy the model's frame and title
 * when told of a change, while view peers render the model only when a snapshot is asked for.
 * Alerts and modal runs take their queued answers and actions from the one HeadlessState. Code
 * that needs a window's headless peer finds it by dynamic_cast, so a window with no peer or
 * another backend's is passed over.
 */
#include "HeadlessBackend.h"

#include <algorithm>

#include "ModelRenderer.h"
#include "qv/ui/StandardAlert.h"
#include "qv/ui/View.h"
#include "qv/ui/Window.h"

namespace qv::ui {
namespace {

// The model holds everything a view shows; the peer only draws it when asked.
class HeadlessViewPeer : public ViewPeer {
public:
    explicit HeadlessViewPeer(View& view) : myView(view) {}
    void frameChanged() override {}
    void contentChanged() override {}
    void subviewsChanged() override {}
    Image snapshot() override { return renderView(myView); }

private:
    View& myView;
};

class HeadlessBackend : public Backend {
public:
    const char* name() const override { return "headless"; }
    std::unique_ptr<ViewPeer> makeViewPeer(View& view) override { return std::make_unique<HeadlessViewPeer>(view); }
    std::unique_ptr<WindowPeer> makeWindowPeer(Window& window) override {
        return std::make_unique<HeadlessWindowPeer>(window);
    }
    std::optional<Screen> mainScreen() override { return headlessState().screen; }

    long runStandardAlert(const StandardAlert& alert) override {
        HeadlessState& state = headlessState();
        auto titles = alert.shownButtonTitles();
        state.alerts.push_back({alert.messageText(), alert.informativeText(), alert.alertStyle(), titles});
        std::size_t index = 0;
        // Each alert uses up one queued answer, a zero-based button index; with none queued the
        // first button answers.
        if (!state.alertAnswers.empty()) {
            index = state.alertAnswers.front();
            state.alertAnswers.pop_front();
        }
        // An answer past the last button picks the last: 5 with two titles becomes 1, so the
        // result is AlertFirstButtonReturn + 1.
        index = std::min(index, titles.size() - 1);
        return AlertFirstButtonReturn + static_cast<long>(index);
    }

    void beginModal(Window& window) override { setModal(window, true); }
    void endModal(Window& window) override { setModal(window, false); }

    void modalRunStarted(Window&) override {
        // Taken out of the shared state before running, so an action may queue more for the next
        // modal run, or start a nested one, without disturbing this loop.
        auto actions = std::move(headlessState().modalStartActions);
        headlessState().modalStartActions.clear();
        for (auto& action : actions) action();
    }

private:
    static void setModal(Window& window, bool modal) {
        if (auto* peer = dynamic_cast<HeadlessWindowPeer*>(window.peer())) peer->setModal(modal);
    }
};

}  // namespace

HeadlessWindowPeer::HeadlessWindowPeer(Window& window)
    : myWindow(window), myFrame(window.frame()), myTitle(window.title()) {}

void HeadlessWindowPeer::frameChanged() { myFrame = myWindow.frame(); }

void HeadlessWindowPeer::titleChanged() { myTitle = myWindow.title(); }

void HeadlessWindowPeer::orderFront(bool) { myVisible = true; }

HeadlessState& headlessState() {
    // Never deleted, so it can still be used while static objects are destroyed at exit.
    static auto* state = new HeadlessState;
    return *state;
}

std::optional<HeadlessWindowRecord> headlessRecordOf(const std::shared_ptr<Window>& window) {
    auto* peer = window ? dynamic_cast<HeadlessWindowPeer*>(window->peer()) : nullptr;
    if (peer == nullptr) return std::nullopt;
    // Frame, title, shown and modal come from the peer's copies, but key status is read from the
    // model, since orderFront() ignores its argument.
    return HeadlessWindowRecord{window,          peer->shownFrame(),    peer->shownTitle(),
                                peer->isShown(), window->isKeyWindow(), peer->isModal()};
}

void headlessShowFrame(Window& window) {
    if (auto* peer = dynamic_cast<HeadlessWindowPeer*>(window.peer())) peer->frameChanged();
}

std::unique_ptr<Backend> makeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace qv::ui
