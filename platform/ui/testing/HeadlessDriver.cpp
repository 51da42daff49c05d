/*
 * Lets a test stand in for the user and the display server: it looks up views, sends clicks, keys,
 * typing and resizes, and reads back what was recorded. User actions go through the toolkit's own
 * calls on Application, Window and the controls. The screen, modal start actions, alert answers
 * and alert records live in the shared headlessState(), so what one test leaves there can still be
 * there for the next.
 */
#include "qv/ui/HeadlessDriver.h"

#include "HeadlessBackend.h"
#include "qv/ui/Application.h"
#include "qv/ui/Button.h"
#include "qv/ui/PopUpButton.h"
#include "qv/ui/SearchField.h"
#include "qv/ui/Toolbar.h"
#include "qv/ui/Window.h"

namespace qv::ui {
namespace {

// The pop-up is tried first so that it answers with its selected item, whatever else it also
// matches. A view of no listed type gives nullopt, which never equals a title asked for.
std::optional<std::string> titleOf(const View& view) {
    if (auto* popUp = dynamic_cast<const PopUpButton*>(&view)) return popUp->titleOfSelectedItem();
    if (auto* button = dynamic_cast<const Button*>(&view)) return button->title();
    if (auto* field = dynamic_cast<const TextField*>(&view)) return field->stringValue();
    return std::nullopt;
}

std::shared_ptr<View> find(const std::shared_ptr<View>& view, ViewKind kind, std::optional<std::string_view> title) {
    // Lets callers pass a content view or a toolbar item's view without testing it first.
    if (!view) return nullptr;
    if (view->kind() == kind && (!title || titleOf(*view) == *title)) return view;
    for (const auto& subview : view->subviews()) {
        if (auto found = find(subview, kind, title)) return found;
    }
    return nullptr;
}

}  // namespace

bool HeadlessDriver::install() { return Application::useHeadlessBackend(); }

void HeadlessDriver::setMainScreen(std::optional<Screen> screen) { headlessState().screen = screen; }

std::vector<HeadlessWindowRecord> HeadlessDriver::windows() {
    std::vector<HeadlessWindowRecord> records;
    for (const auto& window : Application::shared().windows()) {
        if (auto record = headlessRecordOf(window)) records.push_back(std::move(*record));
    }
    return records;
}

std::shared_ptr<View> HeadlessDriver::findView(const Window& window, ViewKind kind,
                                               std::optional<std::string_view> title) {
    if (auto found = find(window.contentView(), kind, title)) return found;
    if (!window.toolbar()) return nullptr;
    for (const auto& item : window.toolbar()->items()) {
        if (auto found = find(item->view(), kind, title)) return found;
    }
    return nullptr;
}

bool HeadlessDriver::click(Control& control) { return control.performClick(); }

bool HeadlessDriver::typeKey(std::string_view key, unsigned modifiers) {
    auto window = Application::shared().keyWindow();
    return window && window->performKeyEquivalent(key, modifiers);
}

void HeadlessDriver::commitSearch(SearchField& field, std::string text) {
    // One change per character typed, as a user's typing reports them.
    std::size_t end = 0;
    // Each step ends after a whole UTF-8 character, since bytes of the form 10xxxxxx continue one:
    // "aé" is 61 C3 A9, so end goes 1, 3 and the field gets "a", then "aé". Empty text reports no
    // change, just the commit.
    while (end < text.size()) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        field.userDidChangeText(text.substr(0, end));
    }
    field.userDidCommit();
}

void HeadlessDriver::resizeContent(Window& window, Size size) {
    // The window goes first because it may hold the size at its minimum; the frame shown is the
    // one it settled on.
    window.userDidResizeContent(size);
    // Here the driver is the display server: what it shows is what the user made.
    headlessShowFrame(window);
}

void HeadlessDriver::endModal(long code) { Application::shared().stopModalWithCode(code); }

void HeadlessDriver::whenModalRunStarts(std::function<void()> action) {
    if (action) headlessState().modalStartActions.push_back(std::move(action));
}

void HeadlessDriver::answerStandardAlerts(std::vector<std::size_t> buttonIndexes) {
    // Appended behind answers not yet used, which are still taken first.
    for (std::size_t index : buttonIndexes) headlessState().alertAnswers.push_back(index);
}

std::vector<HeadlessAlertRecord> HeadlessDriver::alerts() { return headlessState().alerts; }

void HeadlessDriver::clearAlerts() { headlessState().alerts.clear(); }

}  // namespace qv::ui
