#pragma once

// The toolkit view an engine shows its page in. With a native widget (the engine's
// WebKitWebView) the GTK backend shows that widget at the view's frame; without one it is a
// plain view (the scripted engines, the headless backend).

#include <memory>

#include "qv/ui/View.h"

namespace qv::web {

class EngineView final : public ui::View {
public:
    // widget: a GtkWidget* the engine keeps alive for the view's life, or null.
    static std::shared_ptr<EngineView> make(void* widget);

private:
    explicit EngineView(void* widget);
};

}  // namespace qv::web
