/*
 * Wires the two pages, the help menu and the toolbar into one window and keeps exactly one page
 * visible. The pages never hold each other: each gets a router whose functions lead back here, and
 * the Reports page reads the latest scan through a function. Both views stay in the content view
 * all the time, so changing pages only flips which one is hidden.
 */
#include "DiagnosticsWindow.h"

#include "Localized.h"
#include "qv/ui/Accessibility.h"
#include "qv/ui/Application.h"

namespace qv::app {

DiagnosticsWindow::DiagnosticsWindow() {
    namespace WindowStyle = ui::WindowStyle;
    myWindow = ui::Window::make(
        {120, 120, 860, 640},
        WindowStyle::Titled | WindowStyle::Closable | WindowStyle::Resizable | WindowStyle::Miniaturizable, false);
    myWindow->setTitle("Diagnostics");
    // Small enough for a half screen, large enough that the Reports page keeps a preview of some
    // height below its controls.
    myWindow->setContentMinSize({640, 520});
    myHelp = std::make_shared<HelpMenu>();
    auto toolbar = ui::Toolbar::make("diagnostics");
    toolbar->setDelegate(myHelp);
    myWindow->setToolbar(toolbar);
    PageRouter router;
    router.showPage = [this](const std::string& page) { showPage(page); };
    router.showHelpAnchor = [this](const std::string& anchor) { myHelp->showHelpAnchor(anchor); };
    const ui::Rect bounds = myWindow->contentView()->bounds();
    myStorage = std::make_unique<StoragePage>(bounds, router);
    // Asked at each call rather than copied, so the Reports page sees scans that finish after it
    // was made. The storage page is declared before it and therefore destroyed after it.
    myReports = std::make_unique<ReportsPage>(
        bounds, router, [this]() -> const std::optional<ScanResult>& { return myStorage->lastResult(); });
    // Each page's view is named after its page, as its button in the pages' bar is.
    ui::setAccessibilityLabel(*myStorage->view(), localized("Storage"));
    ui::setAccessibilityLabel(*myReports->view(), localized("Reports"));
    myWindow->contentView()->addSubview(myStorage->view());
    myWindow->contentView()->addSubview(myReports->view());
    // The observer captures this, so the function returned here must be called before the window
    // object goes; the destructor does that.
    myStopActivation = ui::Application::shared().addActivationObserver([this](bool active) {
        for (const auto& view : {myStorage->view(), myReports->view()}) {
            if (active) {
                view->activate();
            } else {
                view->deactivate();
            }
        }
    });
    showPage("storage");
}

DiagnosticsWindow::~DiagnosticsWindow() {
    if (myStopActivation) myStopActivation();
}

void DiagnosticsWindow::showPage(const std::string& page) {
    // Checked before anything changes: an unknown name would otherwise hide both views.
    if (page != "storage" && page != "reports") return;
    myCurrentPage = page;
    myStorage->view()->setHidden(page != "storage");
    myReports->view()->setHidden(page != "reports");
}

void DiagnosticsWindow::openArguments(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return;
    showPage("reports");
    // Only the first argument is opened; further ones are ignored.
    myReports->openReport(arguments.front());
}

}  // namespace qv::app
