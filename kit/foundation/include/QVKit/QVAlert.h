#pragma once

// The kit's own modal alert: a bold message, an informative text that may run to many lines,
// the application's icon (with a caution badge when critical) and a row of buttons, laid out
// with fixed metrics and grown to fit the text up to the screen's height. Main thread only.

#include <QVKit/QVKitExport.h>

#include <qv/ui/Font.h>
#include <qv/ui/Window.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv::kit {

// A window that can always become the key window, whatever its style.
// Made by qv::ui::Window::make<QVWindow>(contentRect, styleMask, deferred).
class QVKIT_EXPORT QVWindow : public qv::ui::Window {
public:
    bool canBecomeKeyWindow() const override { return true; }

protected:
    friend class qv::ui::Window;
    using qv::ui::Window::Window;
};

class QVKIT_EXPORT QVAlert : public std::enable_shared_from_this<QVAlert> {
public:
    // The platform's alert styles; only Critical changes the kit's window.
    enum Style : unsigned long { Warning = 0, Informational = 1, Critical = 2 };

    static std::shared_ptr<QVAlert> init() { return std::make_shared<QVAlert>(); }

    void addButtonWithTitle(const std::string& title) { myButtonTitles.push_back(title); }

    // Shows the kit's own window modally and returns the response code of the pressed button:
    // 1000 for the first button added, 1001 for the second, and so on.
    long runModal() { return runModalWindow(); }
    long runModalWindow();
    // The same content in the platform's standard alert; returns that alert's response.
    long runModalAlert();

    // The width the button row needs in the font, with the padding between buttons.
    double buttonWidthForFont(const qv::ui::Font& font, double padding) const;
    // How wide a message may be (in the bold 13-point font, as one line) and still show whole
    // with the present buttons; a wider one ends with an ellipsis.
    double messageLineWidth() const;

    // Every button's action: ends the modal run with the pressed button's response code.
    void click(const std::string& pressedTitle);

    const std::vector<std::string>& buttonTitles() const { return myButtonTitles; }
    void setButtonTitles(std::vector<std::string> titles) { myButtonTitles = std::move(titles); }
    const std::optional<std::string>& messageText() const { return myMessageText; }
    void setMessageText(std::optional<std::string> text) { myMessageText = std::move(text); }
    unsigned long alertStyle() const { return myAlertStyle; }
    void setAlertStyle(unsigned long style) { myAlertStyle = style; }
    const std::optional<std::string>& informativeText() const { return myInformativeText; }
    void setInformativeText(std::optional<std::string> text) { myInformativeText = std::move(text); }

    // Off by default, where Escape answers only a later button titled "Cancel". On: Escape
    // also ends a run whose buttons leave it unused, with the first button's code, as desktop
    // users expect of a notice whose only button is OK.
    bool dismissesWithEscape() const { return myDismissesWithEscape; }
    void setDismissesWithEscape(bool dismisses) { myDismissesWithEscape = dismisses; }

    // The window of the run in progress (none outside runModalWindow); for tests and tools
    // that look at the alert while it is up.
    std::shared_ptr<QVWindow> window() const { return myWindow.lock(); }

private:
    std::vector<std::string> myButtonTitles;
    std::optional<std::string> myMessageText;
    unsigned long myAlertStyle = Warning;
    std::optional<std::string> myInformativeText;
    bool myDismissesWithEscape = false;
    std::weak_ptr<QVWindow> myWindow;
};

}  // namespace qv::kit
