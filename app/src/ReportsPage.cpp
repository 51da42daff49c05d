/*
 * Runs the Reports page: its buttons, the list of a folder's reports and the preview of the chosen
 * one. Button messages reach handlers in myDelegate, which lead to showFolder() or saveLastScan();
 * what these change goes to the model through set(), and the bound page follows. A choice in the
 * list comes back as a change of "selected", whose observer calls preview(). preview() keeps the
 * HTML, and showPreviewInPage() puts it into the frame. Previews are read from myListedFolder, so
 * showFolder() has to succeed once before preview() can find a file.
 */
#include "ReportsPage.h"

#include <QVKit/QVLog.h>

#include <filesystem>

#include "Alerts.h"
#include "DisplayPath.h"
#include "FolderChooser.h"
#include "PageTemplate.h"
#include "ReportFile.h"
#include "ReportPreview.h"
#include "qv/foundation/JSON.h"
#include "qv/ui/Application.h"
#include "Localized.h"

namespace qv::app {
namespace {

using core::Value;

// The names in here are tied to the code below: "reports." is the name the model is bound under,
// each action is a key added to myDelegate, and showPreviewInPage() finds the frame and the list
// by their ids.
const char* const body = R"(<h2>{{Reports}}</h2>
<div class="row">
  <label>{{Folder}} <input id="report-folder" type="text" size="52" bind-value="reports.folder"></label>
  <button id="choose-reports" action="chooseReportFolder:">{{Choose…}}</button>
  <button id="list-reports" action="listReports:">{{List}}</button>
  <button id="save-report" class="default" action="saveReport:">{{Save last scan}}</button>
</div>
<p id="report-status" class="secondary" bind-value="reports.status"></p>
<select id="reports" class="reports" size="6" aria-label="{{Saved reports}}" bind-value="reports.names"></select>
<script>
  // The native choice (data-chosen) outlives the list's refills: the bound list may be filled
  // after the application has chosen, as when the page has just been rebuilt.
  new MutationObserver(function () {
    var list = document.getElementById('reports');
    if (list.dataset.chosen) list.value = list.dataset.chosen;
  }).observe(document.getElementById('reports'), {childList: true});
</script>
<h3>{{Preview}}</h3>
<iframe id="preview" class="preview" sandbox title="{{Preview of the report}}"></iframe>)";

}  // namespace

ReportsPage::ReportsPage(ui::Rect frame, PageRouter router, std::function<const std::optional<ScanResult>&()> lastScan)
    : myView(kit::QVWebView::make(frame)), myLastScan(std::move(lastScan)) {
    // Written straight into the field, which is enough while nothing is bound to the model yet;
    // later changes go through set().
    myModel->myStatus = localized("Choose the folder that holds your reports.");
    myView->setAutoresizingMask(ui::Autoresizing::All);
    myView->bindery()->bindObject(myModel, "reports");
    myDelegate->add("chooseReportFolder:", [this](const Value&) {
        chooseFolder(localized("Folder of reports"), [this](std::optional<std::string> folder) {
            if (folder) showFolder(*folder);
        });
    });
    myDelegate->add("listReports:", [this](const Value&) { showFolder(myModel->myFolder); });
    myDelegate->add("saveReport:", [this](const Value&) { saveLastScan(); });
    myDelegate->addRouting(router);
    myView->setDelegate(myDelegate);
    mySelection = myModel->addObserver("selected", [this](const foundation::KeyValueChange&) {
        const auto file = myModel->fileShownAs(myModel->mySelected);
        // "selected" is announced with each change of "names", a mere refill included; the test
        // against myPreviewed keeps that from generating the shown preview again.
        if (file && *file != myPreviewed) preview(*file);
    });
    // Every load rebuilds the page (activation does too): the preview goes back into the frame.
    myView->setReadyHandler([this] { showPreviewInPage(); });
    // The generator reads the same light or dark preference: a new appearance, a new preview.
    myStopAppearance = ui::Application::shared().addAppearanceObserver([this](ui::Appearance) {
        // After a failed preview the HTML is empty, so a change of appearance does not repeat its
        // alert.
        if (!myPreviewHTML.empty()) preview(myPreviewed);
    });
    const std::string page = pageTemplate("Reports", "reports", "contents", body);
    myView->load(core::ByteView(reinterpret_cast<const std::uint8_t*>(page.data()), page.size()));
}

ReportsPage::~ReportsPage() {
    // The observer holds a bare pointer to this page, so it has to be gone before the page is.
    if (myStopAppearance) myStopAppearance();
}

void ReportsPage::set(const Value& value, const char* key) {
    if (auto written = myModel->setValueForKey(value, key); !written) {
        qv_log_error("Reports page: %s: %s", key, written.error().text());
    }
}

bool ReportsPage::showFolder(const std::string& folder) {
    auto names = listReports(folder);
    if (!names) {
        showAlert(notice::FolderUnreadable, aboutItem(displayPath(folder), names.error().text()), AlertKind::Critical);
        return false;
    }
    // The model learns the new files before "names" is set below, because the observer of
    // "selected" runs during that write and looks the file up there.
    core::Array shown = myModel->listFiles(*names);
    // Also set before "names", since a preview started by that write reads from this folder.
    myListedFolder = folder;
    set(Value(displayPath(folder)), "folder");
    set(Value(std::move(shown)), "names");
    set(Value(names->empty()       ? localized("No reports in this folder.")
              : names->size() == 1 ? localized("1 report.")
                                   : localizedFormat("%@ reports.", names->size())),
        "status");
    return true;
}

std::optional<std::string> ReportsPage::saveLastScan() {
    const auto& scan = myLastScan();
    if (!scan) {
        showAlert(notice::NoScanToSave, localized("Scan a folder on the Storage page first."));
        return std::nullopt;
    }
    if (myModel->myFolder.empty()) {
        showAlert(notice::NoReportFolder, localized("Reports are saved into the folder shown here."));
        return std::nullopt;
    }
    auto saved = saveReport(*scan, myModel->myFolder);
    if (!saved) {
        showAlert(notice::ReportNotSaved, saved.error().text(), AlertKind::Critical);
        return std::nullopt;
    }
    qv_log_info("Saved the report %s", *saved);
    // The report is on disk by now, so its path is returned even when the folder cannot be listed
    // or the preview fails.
    if (!showFolder(myModel->myFolder)) return *saved;
    preview(std::filesystem::path(*saved).filename().string());
    return *saved;
}

bool ReportsPage::openReport(const std::string& path) {
    // Made absolute because a bare file name such as "a.qvreport" has an empty parent path, which
    // names no folder to list.
    const std::filesystem::path report = std::filesystem::absolute(path);
    if (!showFolder(report.parent_path().string())) return false;
    return preview(report.filename().string());
}

bool ReportsPage::preview(const std::string& name) {
    // The folder the names were listed from, whatever the field says by now.
    const std::string path = myListedFolder + "/" + name;
    // Remembered first, so the choice made below announces nothing new.
    myPreviewed = name;
    const std::string shown = myModel->shownName(name);
    // Written to "names", not to "selected", which has no setter: the model takes a string there
    // as the choice.
    if (myModel->mySelected != shown) set(Value(shown), "names");
    auto html = reportPreviewHTML(path);
    if (!html) {
        // An empty text clears the frame, so the alert does not stand beside the preview of
        // another report.
        myPreviewHTML.clear();
        showPreviewInPage();
        showAlert(notice::NoPreview, aboutItem(shown, html.error().text()), AlertKind::Critical);
        return false;
    }
    myPreviewHTML = std::move(*html);
    showPreviewInPage();
    return true;
}

void ReportsPage::showPreviewInPage() {
    // The frame is sandboxed without scripts: the report's HTML reaches neither the page's
    // script bridge nor anything else.
    // A bound list shows its entries, not the native choice: that goes in with the preview.
    myView->executeJavaScript(
        "document.getElementById('preview').srcdoc = " + foundation::javaScriptStringLiteral(myPreviewHTML) +
        "; var list = document.getElementById('reports'); list.dataset.chosen = " +
        foundation::javaScriptStringLiteral(myModel->shownName(myPreviewed)) + "; list.value = list.dataset.chosen; 1");
}

}  // namespace qv::app
