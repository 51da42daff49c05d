#pragma once

// The Storage page: a folder (typed, or from the desktop's chooser) scanned by diskmeter with
// live progress through the bound model, Cancel, and what the scan found as a tree of folders
// sorted by size beside a treemap of the selected folder, which can be opened, copied or moved
// to the trash. The tree fills in while the walk runs; the page gets it at most ten times a
// second, and only the rows it shows. One scan at a time: a second one is refused with an alert.
// Main thread only.

#include <QVKit/QVWebView.h>

#include <functional>
#include <memory>
#include <optional>

#include "FolderRows.h"
#include "FolderTree.h"
#include "PageDelegate.h"
#include "PageRouter.h"
#include "ScanResult.h"
#include "StorageModel.h"
#include "StorageScan.h"

namespace qv::app {

class StoragePage {
public:
    // How many of the largest folders a scan keeps for its report.
    static constexpr std::size_t LargestFolderCount = 12;

    StoragePage(ui::Rect frame, PageRouter router);
    ~StoragePage();

    const std::shared_ptr<kit::QVWebView>& view() const { return myView; }
    const std::shared_ptr<StorageModel>& model() const { return myModel; }

    // Starts a scan of folder; false (after an alert) when one runs or it cannot start.
    bool scanFolder(const std::string& folder);
    // Asks the running scan to stop; false when none runs.
    bool cancelScan();
    // The scanner program scans start; by default diskmeter beside this program. Tests give a
    // wrapper that holds diskmeter at a point of their choosing.
    void setScanner(std::string program) { myScanner = std::move(program); }
    bool isScanning() const { return myScan && myScan->isRunning(); }

    // The last scan that ended; none before.
    const std::optional<ScanResult>& lastResult() const { return myLastResult; }
    void setScanFinishedHandler(std::function<void(const ScanResult&)> handler) {
        myScanFinishedHandler = std::move(handler);
    }

    // The folders of the last (or running) scan; none before the first.
    const FolderTree* tree() const { return myTree.get(); }
    // The folder selected in the tree and shown in the picture.
    FolderTree::Index selected() const { return mySelected; }
    // Selects folder (its ancestors expand) and shows its children in the picture.
    void select(FolderTree::Index folder);
    // Asks to move the selected folder to the trash: a critical alert naming it and its size,
    // and on confirmation the trash; the tree then drops it. Never while a scan runs.
    void trashSelected();
    // Sets a saved report of the same folder against the last scan: per folder the report lists,
    // its change in size since then. False (after an alert) when it cannot be read or is of
    // another folder.
    bool compareWithReport(const std::string& reportPath);
    // Reads the mount table and every volume's figures again; the page's table follows.
    void refreshVolumes();
    // The mount points the volumes table shows, in its order.
    const std::vector<std::string>& volumes() const { return myVolumes; }
    // How many times the page's bound tree was sent since the page was made.
    std::uint64_t published() const { return myPublished; }

private:
    void set(const core::Value& value, const char* key);
    void finish(bool cancelled);
    // Sends what the page shows now; during a scan, no more than ten times a second.
    void publish(bool reveal = false);
    void schedulePublish();
    std::optional<FolderTree::Index> folderOf(const core::Value& message) const;

    std::shared_ptr<kit::QVWebView> myView;
    std::shared_ptr<StorageModel> myModel = std::make_shared<StorageModel>();
    std::shared_ptr<PageDelegate> myDelegate = std::make_shared<PageDelegate>();
    std::unique_ptr<StorageScan> myScan;
    std::optional<std::string> myScanner;
    std::optional<ScanResult> myRunning;
    std::unique_ptr<scanreader::LargestDirectories> myLargest;
    std::chrono::steady_clock::time_point myLastCountShown;
    std::optional<ScanResult> myLastResult;
    std::function<void(const ScanResult&)> myScanFinishedHandler;

    std::vector<std::string> myVolumes;
    std::unique_ptr<FolderTree> myTree;
    FolderRows myRows;
    FolderTree::Index mySelected = FolderTree::Root;
    std::size_t myFirstRow = 0;
    std::uint64_t myPublished = 0;
    std::uint64_t myPublishedGeneration = ~0ull;
    unsigned myPublishSource = 0;
    std::chrono::steady_clock::time_point myLastPublished;
    // Lets a confirmation that comes back after the page is gone do nothing.
    std::shared_ptr<bool> myAlive = std::make_shared<bool>(true);
};

}  // namespace qv::app
