#pragma once

// Pictures of windows as the GTK backend draws them, for documentation screenshots: the whole
// window with its title bar, at the screen's scale, as PNG files. Main thread only; needs the
// GTK backend (the headless one draws no windows).

#include <string>

#include "qv/core/Error.h"
#include "qv/ui/Export.h"

namespace qv::ui {

class Window;

// Error domain of capture failures (codes: 1 nothing to capture, 2 cannot write the file).
inline constexpr const char* WindowCaptureErrorDomain = "qv.ui.WindowCapture";

// Writes the window's current rendering to path. A window that has been ordered front but is not
// mapped yet is waited for (up to two seconds of the main loop).
QV_UI_EXPORT core::Result<void> writeWindowPNG(const Window& window, const std::string& path);

// The next standard alert, once it is on screen, writes its picture to path and is then answered
// with its first button (response 1000), so unattended runs go on.
QV_UI_EXPORT void captureNextStandardAlert(std::string path);

}  // namespace qv::ui
