#pragma once

// The toolkit view a WebKitGTK engine shows its page in: the GTK backend shows the engine's
// WebKitWebView at the view's frame; the headless backend draws a plain view.

#include <memory>

#include "qv/ui/View.h"

namespace qv::web {

class EngineView final : public ui::View {
public:
    // widget: the engine's GtkWidget*; the view keeps a reference to it.
    static std::shared_ptr<EngineView> make(void* widget);

private:
    explicit EngineView(void* widget);
};

}  // namespace qv::web
