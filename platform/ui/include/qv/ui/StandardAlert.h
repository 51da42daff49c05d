#pragma once

// The platform's standard alert: a message, an optional informative text, a style and buttons,
// run modally by the backend (a GTK message dialog, or the headless driver's answer). Its
// response is 1000 for the first button added, 1001 for the second, and so on; an alert
// without buttons shows one "OK" button.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "qv/ui/Export.h"

namespace qv::ui {

enum class AlertStyle { Warning = 0, Informational = 1, Critical = 2 };

// Response of the first button; the others count up from it.
inline constexpr long AlertFirstButtonReturn = 1000;

class QV_UI_EXPORT StandardAlert {
public:
    const std::optional<std::string>& messageText() const { return myMessageText; }
    void setMessageText(std::optional<std::string> text) { myMessageText = std::move(text); }
    const std::optional<std::string>& informativeText() const { return myInformativeText; }
    void setInformativeText(std::optional<std::string> text) { myInformativeText = std::move(text); }
    AlertStyle alertStyle() const { return myStyle; }
    void setAlertStyle(AlertStyle style) { myStyle = style; }

    void addButtonWithTitle(std::string title) { myButtonTitles.push_back(std::move(title)); }
    // The titles as added.
    const std::vector<std::string>& buttonTitles() const { return myButtonTitles; }
    // The titles shown: as added, or the localized "OK" alone when none was added.
    std::vector<std::string> shownButtonTitles() const;
    // The button Escape presses: the first one after the first whose title is the localized
    // "Cancel" (main bundle's table); none when there is no such button. Return presses the
    // first button.
    std::optional<std::size_t> cancelButtonIndex() const;

    // Runs the alert modally and returns 1000 + the index of the pressed button.
    long runModal();

private:
    std::optional<std::string> myMessageText;
    std::optional<std::string> myInformativeText;
    AlertStyle myStyle = AlertStyle::Warning;
    std::vector<std::string> myButtonTitles;
};

}  // namespace qv::ui
