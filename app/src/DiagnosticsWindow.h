#pragma once

// The application's one window: its pages stacked in the content view, one shown at a time, the
// Help menu in its toolbar, and the window's activation passed on to the pages. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "HelpMenu.h"
#include "ReportsPage.h"
#include "StoragePage.h"
#include "qv/ui/Window.h"

namespace qv::app {

class DiagnosticsWindow {
public:
    DiagnosticsWindow();
    ~DiagnosticsWindow();

    const std::shared_ptr<ui::Window>& window() const { return myWindow; }
    StoragePage& storage() { return *myStorage; }
    ReportsPage& reports() { return *myReports; }
    HelpMenu& help() { return *myHelp; }
    // "storage" or "reports"; an unknown name changes nothing.
    void showPage(const std::string& page);
    const std::string& currentPage() const { return myCurrentPage; }
    // What the program's arguments ask for: a report path first (as a file manager passes it)
    // opens on the Reports page with its preview.
    void openArguments(const std::vector<std::string>& arguments);

private:
    std::shared_ptr<ui::Window> myWindow;
    // Made first: the help book is read once, before any page can ask for it.
    std::shared_ptr<HelpMenu> myHelp;
    std::unique_ptr<StoragePage> myStorage;
    std::unique_ptr<ReportsPage> myReports;
    std::string myCurrentPage;
    std::function<void()> myStopActivation;
};

}  // namespace qv::app
