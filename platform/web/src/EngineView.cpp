#include "EngineView.h"

#include <glib-object.h>

namespace qv::web {

std::shared_ptr<EngineView> EngineView::make(void* widget) {
    return std::shared_ptr<EngineView>(new EngineView(widget));
}

EngineView::EngineView(void* widget) : View(ui::Rect{}) {
    // The peer takes over one reference per widget it is handed.
    if (widget != nullptr) setNativeWidgetFactory([widget] { return g_object_ref(widget); });
}

}  // namespace qv::web
