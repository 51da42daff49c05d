#pragma once

// The Reports page: a folder of reports (typed, or from the desktop's chooser), the last scan
// saved into it as a report, its reports listed, and the one picked previewed in this process
// by the preview plug-in, in a frame that runs no script, again whenever the appearance
// changes. Errors come as alerts. Main thread only.

#include <QVKit/QVWebView.h>

#include <functional>
#include <memory>
#include <optional>

#include "PageDelegate.h"
#include "PageRouter.h"
#include "ReportsModel.h"
#include "ScanResult.h"

namespace qv::app {

class ReportsPage {
public:
    // lastScan answers the scan to save (none before the first).
    ReportsPage(ui::Rect frame, PageRouter router, std::function<const std::optional<ScanResult>&()> lastScan);
    ~ReportsPage();

    const std::shared_ptr<kit::QVWebView>& view() const { return myView; }
    const std::shared_ptr<ReportsModel>& model() const { return myModel; }

    // Lists the reports of folder; false (after an alert) when it cannot be read.
    bool showFolder(const std::string& folder);
    // Saves the last scan into the folder shown and selects it; its path, or none after an alert.
    std::optional<std::string> saveLastScan();
    // Shows the folder of the report and previews it; false (after an alert) when it gives none.
    bool openReport(const std::string& path);
    // Previews the report file of that name (the file's own name, not the one the list shows) in
    // the folder listed last.
    bool preview(const std::string& name);
    // The HTML of the preview shown; empty when none is.
    const std::string& previewHTML() const { return myPreviewHTML; }

private:
    void set(const core::Value& value, const char* key);
    void showPreviewInPage();

    std::shared_ptr<kit::QVWebView> myView;
    std::shared_ptr<ReportsModel> myModel = std::make_shared<ReportsModel>();
    std::shared_ptr<PageDelegate> myDelegate = std::make_shared<PageDelegate>();
    std::function<const std::optional<ScanResult>&()> myLastScan;
    std::string myListedFolder;
    std::string myPreviewHTML;
    std::string myPreviewed;
    foundation::KeyValueObservation mySelection;
    std::function<void()> myStopAppearance;
};

}  // namespace qv::app
