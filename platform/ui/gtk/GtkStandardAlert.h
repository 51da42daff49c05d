#pragma once

// The platform's standard alert on GTK: a GtkMessageDialog, modal to the key window, run on a
// nested main loop. The first button is the default one (Return) and stands at the right, as the
// platform places it; Escape and the window's close button press the Cancel button when there is
// one and do nothing otherwise, so only a button ends the alert.

#include <string>

namespace qv::ui {
class StandardAlert;
}

namespace qv::ui::gtk {

long runGtkStandardAlert(const StandardAlert& alert);

// The next alert, once on screen, writes its picture to path, then answers with its first button.
void captureNextGtkStandardAlert(std::string path);

}  // namespace qv::ui::gtk
