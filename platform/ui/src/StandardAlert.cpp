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

long StandardAlert::runModal() {
    Application::shared();
    return currentBackend().runStandardAlert(*this);
}

}  // namespace qv::ui
