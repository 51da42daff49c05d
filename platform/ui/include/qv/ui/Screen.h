#pragma once

// The main screen: its frame and the visible part of it (without panels and docks), in screen
// coordinates (points, y up, origin at the bottom-left of the primary monitor), and its scale
// (device pixels per point).

#include <optional>

#include "qv/ui/Export.h"
#include "qv/ui/Geometry.h"

namespace qv::ui {

class QV_UI_EXPORT Screen {
public:
    Screen(Rect frame, Rect visibleFrame, double backingScaleFactor);
    // The backend's answer; none when there is no screen.
    static std::optional<Screen> mainScreen();

    Rect frame() const { return myFrame; }
    Rect visibleFrame() const { return myVisibleFrame; }
    double backingScaleFactor() const { return myScale; }

    friend bool operator==(const Screen&, const Screen&) = default;

private:
    Rect myFrame;
    Rect myVisibleFrame;
    double myScale;
};

}  // namespace qv::ui
