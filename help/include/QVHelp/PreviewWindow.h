#pragma once

// The image preview panel's class: a utility panel that can become the key window all the same,
// so its Close button answers Escape.

#include <QVHelp/QVHelpExport.h>

#include <qv/ui/Window.h>

namespace qv::help {

class QVHELP_EXPORT PreviewWindow : public qv::ui::Panel {
public:
    bool canBecomeKeyWindow() const override { return true; }

protected:
    PreviewWindow(qv::ui::Rect contentRect, unsigned styleMask, bool deferred)
        : Panel(contentRect, styleMask, deferred) {}
    friend class qv::ui::Window;
};

}  // namespace qv::help
