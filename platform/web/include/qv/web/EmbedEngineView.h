#pragma once

// Puts an engine's view into the view that hosts it, so that it fills the host and follows its
// size: the host's pinning (its library's expandToFit) places it by constraints. Main thread only.

#include "qv/ui/Geometry.h"
#include "qv/web/Export.h"

namespace qv::ui {
class View;
}

namespace qv::web {

class WebEngine;

// Pins a view to the four edges of its superview. The web engine interface has no pinning of
// its own: each host library passes the one it offers.
using PinToSuperview = void (*)(ui::View& view);

// Gives engine.view() the frame and an autoresizing mask of all margins and sizes, turns off its
// autoresizing constraints, adds it as host's topmost subview and then calls pinToEdges on it.
// An engine without a view leaves host alone (pinToEdges is not called). pinToEdges: not null.
QV_WEB_EXPORT void embedEngineView(ui::View& host, const WebEngine& engine, ui::Rect frame, PinToSuperview pinToEdges);

}  // namespace qv::web
