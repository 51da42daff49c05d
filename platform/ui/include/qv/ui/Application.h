#pragma once

// The shared application: the backend (chosen at first use), the windows and which of them is
// key and main, the main loop and modal runs (nested GLib main loops on the default main
// context, where the main queue's work also runs), activation, and the effective appearance.
// Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qv/ui/Export.h"
#include "qv/ui/View.h"

namespace qv::foundation {
class UserDefaults;
}

namespace qv::ui {

class Window;

// Responses of modal runs that no button ended (the platform's values).
inline constexpr long ModalResponseStop = -1000;
inline constexpr long ModalResponseAbort = -1001;

enum class Appearance { Light, Dark };

// "light" or "dark".
QV_UI_EXPORT const char* appearanceName(Appearance appearance);

class QV_UI_EXPORT Application {
public:
    // Made on first use, which also chooses the backend: QV_UI_BACKEND=gtk|headless when set,
    // else GTK when a display can be opened, else headless.
    static Application& shared();
    // Choose the backend before the first use of shared() (tests); false when one is already
    // chosen and differs, or GTK cannot start.
    static bool useHeadlessBackend();
    static bool useGtkBackend();
    // "gtk" or "headless".
    const char* backendName() const;

    // Runs the main loop until terminate().
    void run();
    void terminate();

    // Shows window as the key window and runs a nested main loop until stopModalWithCode() or
    // abortModal(); returns the code. Modal runs nest: each stop ends the innermost run.
    long runModalForWindow(const std::shared_ptr<Window>& window);
    void stopModal() { stopModalWithCode(ModalResponseStop); }
    void stopModalWithCode(long code);
    void abortModal() { stopModalWithCode(ModalResponseAbort); }
    // The window of the innermost modal run; null outside one.
    std::shared_ptr<Window> modalWindow() const;

    // Windows that have been made and not closed-and-released, in order of making.
    std::vector<std::shared_ptr<Window>> windows() const;
    std::shared_ptr<Window> keyWindow() const { return myKeyWindow.lock(); }
    std::shared_ptr<Window> mainWindow() const { return myMainWindow.lock(); }

    // The application is active while one of its windows has the focus. Backends report focus
    // changes through Window::userDidFocus; activate() and deactivate() change it directly.
    bool isActive() const { return myActive; }
    void activate();
    void deactivate();
    // Observers get true when the application became active, false when it resigned.
    Unsubscribe addActivationObserver(std::function<void(bool active)> observer);

    // From the desktop's colour-scheme preference (the foundation's desktop settings): dark
    // for a preference of dark, else light. The foundation sends no change notifications, so
    // whoever learns of a change (the GTK backend from its settings, tests after an override)
    // calls appearanceMayHaveChanged(), which tells the observers when the answer changed.
    Appearance effectiveAppearance() const;
    void appearanceMayHaveChanged();
    Unsubscribe addAppearanceObserver(std::function<void(Appearance)> observer);

    // Where windows keep their autosaved frames: the standard user defaults unless set.
    std::shared_ptr<foundation::UserDefaults> userDefaults() const;
    void setUserDefaults(std::shared_ptr<foundation::UserDefaults> defaults);

    ~Application();

private:
    friend class Window;
    Application();
    void windowDidMake(const std::shared_ptr<Window>& window);
    void windowDidShow(const std::shared_ptr<Window>& window);
    void windowDidHide(Window& window);
    void windowDidClose(Window& window);
    void windowWantsKey(Window& window);
    void windowResignedKey(Window& window);
    void windowDidFocus(Window& window, bool focused);
    bool claimAutosaveName(const std::string& name, const Window& window);
    void releaseAutosaveName(const std::string& name, const Window& window);

    struct State;
    std::unique_ptr<State> myState;
    std::weak_ptr<Window> myKeyWindow;
    std::weak_ptr<Window> myMainWindow;
    bool myActive = false;
};

}  // namespace qv::ui
