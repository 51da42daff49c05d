/*
 * Keeps the process-wide state that windows share: which are known, on screen, key, main and
 * focused, the stack of modal runs, and the last appearance seen. Windows report being made,
 * shown, hidden, closed and focused, and the application answers by moving key and main status
 * between them and by activating or deactivating itself. shared() makes the backend first and then
 * the one Application. run() drives the main loop; a modal run nests its own loop inside, and
 * terminate() quits the main loop and those of the modal runs.
 */
#include "qv/ui/Application.h"

#include <algorithm>
#include <map>

#include "Backend.h"
#include "BackendChoice.h"
#include "ObserverList.h"
#include "qv/foundation/DesktopSettings.h"
#include "qv/foundation/MainQueue.h"
#include "qv/foundation/UserDefaults.h"
#include "qv/glib/GPointer.h"
#include "qv/ui/Window.h"

namespace qv::ui {

namespace {

// Lives on the stack of runModalForWindow(); State::sessions points at it only for the length of
// that call. The code stays ModalResponseAbort unless stopModalWithCode() sets it, so a run ended
// by terminate() alone returns that.
struct ModalSession {
    std::shared_ptr<Window> window;
    glib::GUniquePtr<GMainLoop> loop;
    long code = ModalResponseAbort;
    bool stopped = false;
};

}  // namespace

struct Application::State {
    ObserverList<bool> activationObservers;
    ObserverList<Appearance> appearanceObservers;
    Appearance appearance = Appearance::Light;
    std::vector<std::weak_ptr<Window>> windows;
    // Windows on screen are kept alive by the application; off screen, by their owners.
    std::vector<std::shared_ptr<Window>> onScreen;
    // Weak, so a window dropped while the application is inactive is skipped at the next
    // activation.
    std::vector<std::weak_ptr<Window>> hiddenOnDeactivate;
    std::weak_ptr<Window> focused;
    std::vector<ModalSession*> sessions;
    glib::GUniquePtr<GMainLoop> mainLoop;
    std::map<std::string, const Window*, std::less<>> autosaveNames;
    std::shared_ptr<foundation::UserDefaults> defaults;
};

const char* appearanceName(Appearance appearance) { return appearance == Appearance::Dark ? "dark" : "light"; }

Application::Application() : myState(std::make_unique<State>()) { myState->appearance = effectiveAppearance(); }

Application::~Application() = default;

Application& Application::shared() {
    // Never destroyed: windows and peers that outlive main() still reach it.
    static Application* application = [] {
        // A backend constructor that called shared() would re-enter this static's initialization,
        // which C++ leaves undefined.
        currentBackend();
        return new Application;
    }();
    return *application;
}

// Once a backend exists, as it does after shared(), these only tell whether it is the kind asked
// for.
bool Application::useHeadlessBackend() { return chooseBackend(BackendKind::Headless); }
bool Application::useGtkBackend() { return chooseBackend(BackendKind::Gtk); }

const char* Application::backendName() const { return currentBackend().name(); }

void Application::run() {
    if (myState->mainLoop) return;  // already running: one main loop per process
    myState->mainLoop.reset(g_main_loop_new(nullptr, FALSE));
    g_main_loop_run(myState->mainLoop.get());
    myState->mainLoop.reset();
}

void Application::terminate() {
    for (ModalSession* session : myState->sessions) {
        // A run whose loop has not started yet would miss the quit, because g_main_loop_run()
        // marks the loop running again; the flag makes runModalForWindow() skip it.
        session->stopped = true;
        g_main_loop_quit(session->loop.get());
    }
    if (myState->mainLoop) g_main_loop_quit(myState->mainLoop.get());
}

long Application::runModalForWindow(const std::shared_ptr<Window>& window) {
    if (!window) return ModalResponseAbort;
    Backend& backend = currentBackend();
    ModalSession session{window, glib::GUniquePtr<GMainLoop>(g_main_loop_new(nullptr, FALSE))};
    // Registered before the window is shown, so code that runs during makeKeyAndOrderFront() can
    // already find the session and stop it.
    myState->sessions.push_back(&session);
    backend.beginModal(*window);
    window->makeKeyAndOrderFront();

    // Told from inside the loop, so whoever acts then (the headless driver) acts on a run.
    struct Started {
        Backend* backend;
        ModalSession* session;
        guint source = 0;
    } started{&backend, &session};
    started.source = g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            auto* started = static_cast<Started*>(data);
            // Returning G_SOURCE_REMOVE destroys the source, so its id is cleared to keep the
            // caller from removing it a second time.
            started->source = 0;
            started->backend->modalRunStarted(*started->session->window);
            return G_SOURCE_REMOVE;
        },
        &started, nullptr);
    if (!session.stopped) g_main_loop_run(session.loop.get());
    // Still pending when the loop was skipped or quit early; it points at this stack frame and
    // must not fire after the return.
    if (started.source != 0) g_source_remove(started.source);

    std::erase(myState->sessions, &session);
    backend.endModal(*window);
    return session.code;
}

void Application::stopModalWithCode(long code) {
    if (myState->sessions.empty()) return;
    ModalSession* session = myState->sessions.back();
    // The first answer wins: stopping with 1000 and then 1001 before the loop has unwound returns
    // 1000.
    if (session->stopped) return;
    session->code = code;
    session->stopped = true;
    g_main_loop_quit(session->loop.get());
}

std::shared_ptr<Window> Application::modalWindow() const {
    return myState->sessions.empty() ? nullptr : myState->sessions.back()->window;
}

std::vector<std::shared_ptr<Window>> Application::windows() const {
    std::erase_if(myState->windows, [](const auto& window) { return window.expired(); });
    std::vector<std::shared_ptr<Window>> windows;
    for (const auto& weak : myState->windows) {
        if (auto window = weak.lock()) windows.push_back(window);
    }
    return windows;
}

void Application::activate() {
    if (myActive) return;
    myActive = true;
    // Taken out of the state first, so the loop does not depend on a list that a call made from
    // orderFront() may change.
    auto hidden = std::move(myState->hiddenOnDeactivate);
    myState->hiddenOnDeactivate.clear();
    for (const auto& weak : hidden) {
        if (auto window = weak.lock()) window->orderFront();
    }
    myState->activationObservers.notify(true);
}

void Application::deactivate() {
    if (!myActive) return;
    myActive = false;
    // A copy, because windowDidHide() erases from onScreen; it also holds each window through its
    // orderOut().
    for (const auto& window : std::vector(myState->onScreen)) {
        if (!window->hidesOnDeactivate()) continue;
        myState->hiddenOnDeactivate.push_back(window);
        window->orderOut();
    }
    myState->activationObservers.notify(false);
}

Unsubscribe Application::addActivationObserver(std::function<void(bool active)> observer) {
    return myState->activationObservers.add(std::move(observer));
}

Appearance Application::effectiveAppearance() const {
    auto scheme = foundation::desktopColorScheme();
    return scheme == foundation::DesktopColorScheme::PreferDark ? Appearance::Dark : Appearance::Light;
}

void Application::appearanceMayHaveChanged() {
    Appearance now = effectiveAppearance();
    if (now == myState->appearance) return;
    myState->appearance = now;
    currentBackend().appearanceChanged(now);
    myState->appearanceObservers.notify(now);
}

Unsubscribe Application::addAppearanceObserver(std::function<void(Appearance)> observer) {
    return myState->appearanceObservers.add(std::move(observer));
}

std::shared_ptr<foundation::UserDefaults> Application::userDefaults() const {
    return myState->defaults ? myState->defaults : foundation::UserDefaults::standardUserDefaults();
}

void Application::setUserDefaults(std::shared_ptr<foundation::UserDefaults> defaults) {
    myState->defaults = std::move(defaults);
}

void Application::windowDidMake(const std::shared_ptr<Window>& window) { myState->windows.push_back(window); }

void Application::windowDidShow(const std::shared_ptr<Window>& window) {
    auto& onScreen = myState->onScreen;
    if (std::find(onScreen.begin(), onScreen.end(), window) == onScreen.end()) onScreen.push_back(window);
}

void Application::windowDidHide(Window& window) {
    // The caller holds the window: this may drop the last other owner.
    std::erase_if(myState->onScreen, [&](const auto& held) { return held.get() == &window; });
}

void Application::windowDidClose(Window& window) {
    // A window kept after closing stays listed, and windows() goes on returning it while an owner
    // holds it.
    if (!window.isReleasedWhenClosed()) return;
    std::erase_if(myState->windows, [&](const auto& weak) {
        auto held = weak.lock();
        return !held || held.get() == &window;
    });
}

void Application::windowWantsKey(Window& window) {
    auto self = window.weak_from_this().lock();
    auto old = myKeyWindow.lock();
    if (old.get() != &window) {
        if (old) old->setKeyState(false);
        myKeyWindow = self;
        window.setKeyState(true);
    }
    // Main status moves separately: a panel that cannot become main takes the key from a document
    // window and leaves it main.
    if (window.canBecomeMainWindow()) {
        auto oldMain = myMainWindow.lock();
        if (oldMain.get() != &window) {
            if (oldMain) oldMain->setMainState(false);
            myMainWindow = self;
            window.setMainState(true);
        }
    }
}

void Application::windowResignedKey(Window& window) {
    if (myKeyWindow.lock().get() == &window) myKeyWindow.reset();
    window.setKeyState(false);
    if (myMainWindow.lock().get() == &window) {
        myMainWindow.reset();
        window.setMainState(false);
    }
}

void Application::windowDidFocus(Window& window, bool focused) {
    if (focused) {
        myState->focused = window.weak_from_this();
        // The user's click made it the focus: it takes the key even where a program could
        // not give it (utility panels become key when the user works in them).
        windowWantsKey(window);
        activate();
        return;
    }
    // If window B reported its gain before A reports its loss, focused is already B and A's loss
    // changes nothing.
    if (myState->focused.lock().get() != &window) return;
    myState->focused.reset();
    // Focus moving between our own windows leaves and arrives in two steps: only when no
    // window of ours has it a moment later has the application lost it.
    foundation::MainQueue::async([this] {
        // expired() is true both after the reset above and when the focused window has been
        // destroyed.
        if (myState->focused.expired()) deactivate();
    });
}

bool Application::claimAutosaveName(const std::string& name, const Window& window) {
    // try_emplace leaves an existing entry alone, so a name held by another window answers false,
    // while a repeated claim by the holder answers true.
    auto [entry, added] = myState->autosaveNames.try_emplace(name, &window);
    return added || entry->second == &window;
}

void Application::releaseAutosaveName(const std::string& name, const Window& window) {
    auto found = myState->autosaveNames.find(name);
    if (found != myState->autosaveNames.end() && found->second == &window) myState->autosaveNames.erase(found);
}

}  // namespace qv::ui
