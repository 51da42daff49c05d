/*
 * Puts an engine's view on top of a host view at the given frame, then ties it to the host's edges
 * so it follows the host's size.
 */
#include "qv/web/EmbedEngineView.h"

#include "qv/ui/View.h"
#include "qv/ui/ViewPinning.h"
#include "qv/web/WebEngine.h"

namespace qv::web {

void embedEngineView(ui::View& host, const WebEngine& engine, ui::Rect frame) {
    const auto engineView = engine.view();
    // An engine without a view leaves the host untouched.
    if (!engineView) return;
    engineView->setFrame(frame);
    engineView->setAutoresizingMask(ui::Autoresizing::All);
    engineView->setTranslatesAutoresizingMaskIntoConstraints(false);
    host.addSubview(engineView);
    // Pinning needs the superview, so it comes last.
    ui::pinToSuperview(*engineView);
}

}  // namespace qv::web
