#pragma once

// The application's alerts, all through the kit's QVAlert with one OK button. Shown on a later
// turn of the main loop, so a page message that asks for one has returned before the modal run
// starts. Main thread only.

#include <string>

namespace qv::app {

enum class AlertKind { Warning, Critical };  // Critical where data is at stake

void showAlert(std::string message, std::string informative, AlertKind kind = AlertKind::Warning);

}  // namespace qv::app
