#pragma once

// Puts an engine's view into the view that hosts it, so that it fills the host and follows its
// size: pinned to the host's four edges by layout constraints. Main thread only.

#include "qv/ui/Geometry.h"
#include "qv/web/Export.h"

namespace qv::ui {
class View;
}

namespace qv::web {

class WebEngine;

// Gives engine.view() the frame and an autoresizing mask of all margins and sizes, turns off its
// autoresizing constraints, adds it as host's topmost subview and then pins it to host's edges
// (qv::ui::pinToSuperview with no insets, the pinning of the libraries' expandToFit). An engine
// without a view leaves host alone.
QV_WEB_EXPORT void embedEngineView(ui::View& host, const WebEngine& engine, ui::Rect frame);

}  // namespace qv::web
