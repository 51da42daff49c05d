#include "EngineView.h"

#include <glib-object.h>

namespace qv::web {

std::shared_ptr<EngineView> EngineView::make(void* widget) {
    return std::shared_ptr<EngineView>(new EngineView(widget));
}

EngineView::EngineView(void* widget) : View(ui::Rect{}) {
    // The view holds a reference of its own (it may outlive the engine in a window's tree); the
    // peer takes over one reference per widget it is handed.
    std::shared_ptr<void> held(g_object_ref(widget), g_object_unref);
    setNativeWidgetFactory([held] { return g_object_ref(held.get()); });
}

}  // namespace qv::web
