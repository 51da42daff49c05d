/*
 * showAlert only logs and queues a block on the main queue; the block owns both texts and builds
 * and runs the alert later, after the caller's strings may be gone.
 */
#include "Alerts.h"

#include <QVKit/QVAlert.h>
#include <QVKit/QVLog.h>

#include "qv/foundation/MainQueue.h"
#include "Localized.h"

namespace qv::app {

void showAlert(std::string message, std::string informative, AlertKind kind) {
    // Logged before the strings are moved into the block, which leaves both parameters without
    // usable text.
    qv_log_info("Alert: %s %s", message, informative);
    foundation::MainQueue::async([message = std::move(message), informative = std::move(informative), kind] {
        auto alert = kit::QVAlert::init();
        alert->setMessageText(localized(message));
        alert->setInformativeText(informative);
        alert->setAlertStyle(kind == AlertKind::Critical ? kit::QVAlert::Critical : kit::QVAlert::Warning);
        alert->addButtonWithTitle(localized("OK"));
        // A notice with only OK: Escape dismisses it too, as on every desktop.
        alert->setDismissesWithEscape(true);
        alert->runModal();
    });
}

std::string aboutItem(const std::string& shownName, const std::string& reason) { return shownName + "\n" + reason; }

}  // namespace qv::app
