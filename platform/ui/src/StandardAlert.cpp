/*
 * Works out an alert's button titles and its cancel button, and runs it through the current
 * backend once the shared application has been obtained. Without titles of its own, it shows a
 * single localized OK.
 */
#include "qv/ui/StandardAlert.h"

#include "Backend.h"
#include "qv/core/Bundle.h"
#include "qv/ui/Application.h"

namespace qv::ui {

std::vector<std::string> StandardAlert::shownButtonTitles() const {
    if (!myButtonTitles.empty()) return myButtonTitles;
    auto bundle = core::Bundle::mainBundle();
    return {bundle ? bundle->localizedString("OK") : std::string("OK")};
}

std::optional<std::size_t> StandardAlert::cancelButtonIndex() const {
    auto bundle = core::Bundle::mainBundle();
    std::string cancel = bundle ? bundle->localizedString("Cancel") : std::string("Cancel");
    // Starts at 1, so the first button is not reported as cancel: {"Delete", "Cancel"} gives 1,
    // {"Cancel", "Delete"} gives none.
    for (std::size_t i = 1; i < myButtonTitles.size(); ++i) {
        if (myButtonTitles[i] == cancel) return i;
    }
    return std::nullopt;
}

long StandardAlert::runModal() {
    Application::shared();
    return currentBackend().runStandardAlert(*this);
}

}  // namespace qv::ui
