#pragma once

// The Storage page: a folder (typed, or from the desktop's chooser), a scan of it by diskmeter
// with live progress through the bound model, Cancel, and the largest folders at the end. One
// scan at a time: a second one is refused with an alert. Main thread only.

#include <QVKit/QVWebView.h>

#include <functional>
#include <memory>
#include <optional>

#include "PageDelegate.h"
#include "PageRouter.h"
#include "ScanResult.h"
#include "StorageModel.h"
#include "StorageScan.h"

namespace qv::app {

class StoragePage {
public:
    // How many of the largest folders a scan keeps.
    static constexpr std::size_t LargestFolderCount = 12;

    StoragePage(ui::Rect frame, PageRouter router);
    ~StoragePage();

    const std::shared_ptr<kit::QVWebView>& view() const { return myView; }
    const std::shared_ptr<StorageModel>& model() const { return myModel; }

    // Starts a scan of folder; false (after an alert) when one runs or it cannot start.
    bool scanFolder(const std::string& folder);
    // Asks the running scan to stop; false when none runs.
    bool cancelScan();
    bool isScanning() const { return myScan && myScan->isRunning(); }

    // The last scan that ended; none before.
    const std::optional<ScanResult>& lastResult() const { return myLastResult; }
    void setScanFinishedHandler(std::function<void(const ScanResult&)> handler) {
        myScanFinishedHandler = std::move(handler);
    }

private:
    void set(const core::Value& value, const char* key);
    void finish(bool cancelled);

    std::shared_ptr<kit::QVWebView> myView;
    std::shared_ptr<StorageModel> myModel = std::make_shared<StorageModel>();
    std::shared_ptr<PageDelegate> myDelegate = std::make_shared<PageDelegate>();
    std::unique_ptr<StorageScan> myScan;
    std::optional<ScanResult> myRunning;
    std::unique_ptr<scanreader::LargestDirectories> myLargest;
    std::chrono::steady_clock::time_point myLastCountShown;
    std::optional<ScanResult> myLastResult;
    std::function<void(const ScanResult&)> myScanFinishedHandler;
};

}  // namespace qv::app
