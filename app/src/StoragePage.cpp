/*
 * Joins the page's HTML, the bound model and one StorageScan. Button actions reach the page object
 * through the delegate; scanFolder checks the folder, prepares the state of the run and starts the
 * child, whose events then arrive on later turns of the main loop. They fill myRunning and
 * myLargest and write to the model, and finish turns both into a ScanResult. What the page shows
 * goes through set, so that its bindings follow.
 */
#include "StoragePage.h"

#include <QVKit/QVLog.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Alerts.h"
#include "DisplayPath.h"
#include "DisplayText.h"
#include "FolderChooser.h"
#include "PageTemplate.h"

namespace qv::app {
namespace {

using core::Value;

// The "storage." in each bind-value is the name the constructor binds the model under, and each
// action must match a name added to the delegate there, colon included.
const char* const body = R"(<h2>Storage</h2>
<div class="row">
  <label>Folder <input id="folder" type="text" size="52" bind-value="storage.folder"></label>
  <button id="choose" action="chooseFolder:">Choose&#8230;</button>
</div>
<div class="row">
  <button id="scan" class="default" action="startScan:">Scan</button>
  <button id="cancel" action="cancelScan:">Cancel</button>
</div>
<div class="row">
  <progress id="progress" max="100" bind-value="storage.progress"></progress>
  <span id="percent" bind-value="storage.progress"></span>&#8201;%
</div>
<p id="status" class="secondary" bind-value="storage.status"></p>
<h3>Largest folders</h3>
<ul id="folders" class="list" bind-value="storage.folders"></ul>)";

// Why a folder cannot be scanned, or none when it can be read.
std::optional<std::string> unreadable(const std::string& folder) {
    struct stat status {};
    if (folder.empty()) return "No folder was given.";
    // stat follows symbolic links, so a link to a folder passes as the folder it points to.
    if (::stat(folder.c_str(), &status) != 0) return std::string(std::strerror(errno)) + ".";
    if (!S_ISDIR(status.st_mode)) return "It is not a folder.";
    // Listing a folder needs read permission and entering it needs search permission. A refusal
    // gives the system's text with a full stop, such as "Permission denied."
    if (::access(folder.c_str(), R_OK | X_OK) != 0) return std::string(std::strerror(errno)) + ".";
    return std::nullopt;
}

}  // namespace

StoragePage::StoragePage(ui::Rect frame, PageRouter router) : myView(kit::QVWebView::make(frame)) {
    myModel->myStatus = "Choose a folder to scan.";
    myView->setAutoresizingMask(ui::Autoresizing::All);
    // Model, actions and delegate are all in place before the page is loaded at the end, so its
    // first bindings and clicks find them.
    myView->bindery()->bindObject(myModel, "storage");
    myDelegate->add("chooseFolder:", [this](const Value&) {
        chooseFolder("Folder to scan", [this](std::optional<std::string> folder) {
            if (folder) set(Value(displayPath(*folder)), "folder");
        });
    });
    myDelegate->add("startScan:", [this](const Value&) { scanFolder(myModel->myFolder); });
    myDelegate->add("cancelScan:", [this](const Value&) { cancelScan(); });
    myDelegate->addRouting(router);
    myView->setDelegate(myDelegate);
    const std::string page = pageTemplate("Storage", "storage", "scanning", body);
    myView->load(core::ByteView(reinterpret_cast<const std::uint8_t*>(page.data()), page.size()));
}

// Members go in reverse order, so myLargest and myRunning are gone before myScan. That holds
// because the scan's destructor removes its timer and waits for the child without calling an
// event; the finished handler is not called either.
StoragePage::~StoragePage() = default;

void StoragePage::set(const Value& value, const char* key) {
    // A refused write is only logged: the scan goes on and the page keeps its former value.
    if (auto written = myModel->setValueForKey(value, key); !written) {
        qv_log_error("Storage page: %s: %s", key, written.error().text());
    }
}

bool StoragePage::scanFolder(const std::string& folder) {
    if (isScanning()) {
        // myRunning is filled for as long as isScanning() holds: it is set before the scan starts
        // and emptied in finish, when the scan already counts as over.
        showAlert("A scan is already running.", "Wait for the scan of " + displayPath(myRunning->root) +
                                                    " to end, or cancel it, before you start another one.");
        return false;
    }
    if (auto reason = unreadable(folder)) {
        showAlert("The folder " + displayPath(folder) + " cannot be read.", *reason, AlertKind::Critical);
        return false;
    }
    const auto scanner = StorageScan::locateScanner();
    if (!scanner) {
        showAlert("The storage scanner is missing.", "diskmeter should be installed beside this program.",
                  AlertKind::Critical);
        return false;
    }
    // A fresh collection for each run, made before the start because the directory event writes
    // into it and into myRunning without a check.
    myLargest = std::make_unique<scanreader::LargestDirectories>(LargestFolderCount);
    myRunning.emplace();
    myRunning->root = folder;
    myRunning->started = std::chrono::system_clock::now();
    // Back to the clock's epoch, so that the first folder of this run is not held back by the last
    // count shown in the one before.
    myLastCountShown = {};
    StorageScan::Events events;
    events.progress = [this](std::uint64_t percent) { set(Value(static_cast<double>(percent)), "progress"); };
    events.directory = [this](std::uint64_t blocks, const std::string& path) {
        myLargest->add(blocks, path);
        // Counted before the time check below, so the total stays exact although most counts may
        // not be shown.
        ++myRunning->directories;
        // The count goes to the page a few times a second, not once a folder.
        const auto now = std::chrono::steady_clock::now();
        if (now - myLastCountShown < std::chrono::milliseconds(200)) return;
        myLastCountShown = now;
        set(Value("Scanning " + displayPath(myRunning->root) + "\u2026 " + std::to_string(myRunning->directories) +
                  " folders so far."),
            "status");
    };
    events.finished = [this](bool cancelled) { finish(cancelled); };
    auto scan = StorageScan::start(*scanner, folder, std::move(events));
    if (!scan) {
        // No event will come to empty it, so the failed run is dropped here.
        myRunning.reset();
        showAlert("The scan could not start.", scan.error().text(), AlertKind::Critical);
        return false;
    }
    qv_log_info("Scanning %s", folder);
    // This frees the previous scan, which has ended by now. The new one reports only from its
    // timer, so the resets below reach the model before its first event.
    myScan = std::move(*scan);
    set(Value(0.0), "progress");
    set(Value(core::Array{}), "folders");
    set(Value(true), "running");
    set(Value("Scanning " + displayPath(folder) + "\u2026"), "status");
    return true;
}

bool StoragePage::cancelScan() {
    // Cancelling only asks: the scan counts as running until the child has ended and finish is
    // called with what it reported.
    if (!isScanning()) return false;
    set(Value("Cancelling\u2026"), "status");
    return myScan->cancel();
}

void StoragePage::finish(bool cancelled) {
    // Taken out first, so that myRunning is already empty when the handler at the end runs.
    ScanResult result = std::move(*myRunning);
    myRunning.reset();
    result.finished = std::chrono::system_clock::now();
    result.cancelled = cancelled;
    result.largest = myLargest->largestFirst();
    core::Array lines;
    for (const auto& folder : result.largest) {
        // Blocks are 512 bytes each: 2048 of them give humanSize 1048576 bytes.
        lines.emplace_back(scanreader::humanSize(folder.blocks * 512) + "  " + displayPath(folder.path));
    }
    qv_log_info("Scan of %s %s: %s folders with data", result.root, cancelled ? "cancelled" : "finished",
                std::to_string(result.directories));
    // The scan is over: the bar shows the end whatever the scanner's last percentage was (it
    // counts against the whole volume, so a small folder never moves it).
    if (!cancelled) set(Value(100.0), "progress");
    set(Value(std::move(lines)), "folders");
    set(Value(false), "running");
    set(Value(cancelled ? "Cancelled: the sizes below are partial."
                        : "Finished: " + std::to_string(result.directories) + " folders with data."),
        "status");
    // Stored before the handler runs, so lastResult() already answers this scan there. The handler
    // gets the local copy, which stays valid even if it starts another scan.
    myLastResult = result;
    if (myScanFinishedHandler) myScanFinishedHandler(result);
}

}  // namespace qv::app
