/*
 * Runs the Storage page: it starts and follows a scan, keeps the folders found as a tree and sends
 * the page a window onto that tree. The scanner's events feed myTree and myLargest, and finish()
 * turns the running scan into the last result. Page messages change the selection, the open
 * folders or the first row and end in publish(), which writes rows, picture and crumbs as JSON to
 * the model's "tree"; during a scan schedulePublish() bunches those writes. Folder indexes belong
 * to one tree, so scanFolder() resets the view state with each new one, and folderOf() checks the
 * index a message names.
 */
#include "StoragePage.h"

#include <QVKit/QVLog.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QVKit/QVAlert.h>

#include <glib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "Alerts.h"
#include "DisplayPath.h"
#include "DisplayText.h"
#include "FolderActions.h"
#include "FolderChooser.h"
#include "PageTemplate.h"
#include "ReportComparison.h"
#include "StoragePageMarkup.h"
#include "Treemap.h"
#include "qv/fs/MountedVolumes.h"
#include "qv/foundation/JSON.h"
#include "qv/foundation/MainQueue.h"
#include "Localized.h"

namespace qv::app {
namespace {

using core::Value;
using Index = FolderTree::Index;

// The picture shows this many of a folder's largest children; the rest share one tile.
constexpr std::size_t PictureTiles = 120;
// Four times a second while a walk runs: the page is redrawn with each, and where the desktop
// draws without a graphics card (as under Xvfb) every redraw costs processor time the walk
// shares; more often would look no livelier. What the user asks for is sent at once.
constexpr auto PublishInterval = std::chrono::milliseconds(250);

// Sizes in the tree are counted in blocks of 512 bytes: 2 blocks are 1024 bytes.
std::string sizeText(std::uint64_t blocks) { return scanreader::humanSize(blocks * 512); }

// The sign is written apart from the size, which is unsigned: -3 blocks become a minus sign
// (U+2212, not a hyphen) and the size of 1536 bytes.
std::string changeText(std::int64_t blocks) {
    if (blocks == 0) return localized("no change");
    const std::uint64_t size = static_cast<std::uint64_t>(blocks < 0 ? -blocks : blocks);
    return (blocks > 0 ? "+" : "\u2212") + sizeText(size);
}

// Why a folder cannot be scanned, or none when it can be read.
std::optional<std::string> unreadable(const std::string& folder) {
    struct stat status {};
    if (folder.empty()) return localized("No folder was given.");
    // stat() follows symbolic links, so a link to a folder passes as a folder. errno is read at
    // once, before another call can change it.
    if (::stat(folder.c_str(), &status) != 0) return std::string(std::strerror(errno)) + ".";
    if (!S_ISDIR(status.st_mode)) return localized("It is not a folder.");
    // Listing a folder takes read permission, reaching what is in it takes search permission; a
    // scan needs both.
    if (::access(folder.c_str(), R_OK | X_OK) != 0) return std::string(std::strerror(errno)) + ".";
    return std::nullopt;
}

}  // namespace

StoragePage::StoragePage(ui::Rect frame, PageRouter router) : myView(kit::QVWebView::make(frame)) {
    // Set directly, as nothing is bound to the model yet.
    myModel->myStatus = localized("Choose a folder to scan.");
    myView->setAutoresizingMask(ui::Autoresizing::All);
    myView->bindery()->bindObject(myModel, "storage");
    myDelegate->add("chooseFolder:", [this](const Value&) {
        chooseFolder(localized("Folder to scan"), [this](std::optional<std::string> folder) {
            if (folder) set(Value(displayPath(*folder)), "folder");
        });
    });
    myDelegate->add("startScan:", [this](const Value&) { scanFolder(myModel->myFolder); });
    myDelegate->add("cancelScan:", [this](const Value&) { cancelScan(); });
    myDelegate->add("showRows:", [this](const Value& message) {
        const Value* first = message.find("first");
        if (!myTree || !first || !first->number()) return;
        const double asked = std::max(0.0, *first->number());
        const std::size_t rows = myRows.rows(*myTree).size();
        // A row past the end becomes the last one: 500 asked of 40 rows gives 39. The publish that
        // follows does not reveal the selection, which would pull the page back from where the
        // user scrolled.
        myFirstRow = std::min(static_cast<std::size_t>(asked), rows ? rows - 1 : 0);
        publish();
    });
    myDelegate->add("toggleFolder:", [this](const Value& message) {
        if (const auto folder = folderOf(message)) {
            // Also published without reveal: opening or closing a folder should not move the list
            // to a selection elsewhere.
            myRows.setExpanded(*folder, !myRows.expanded(*folder));
            publish();
        }
    });
    myDelegate->add("selectFolder:", [this](const Value& message) {
        if (const auto folder = folderOf(message)) select(*folder);
    });
    myDelegate->add("goUp:", [this](const Value&) {
        // The root is left out because its parent is FolderTree::None, which is no folder to
        // select.
        if (myTree && mySelected != FolderTree::Root) select(myTree->parent(mySelected));
    });
    myDelegate->add("moveSelection:", [this](const Value& message) {
        const Value* by = message.find("by");
        if (!myTree || !by || !by->number()) return;
        const auto& rows = myRows.rows(*myTree);
        // A selection that has no row, as inside a closed folder, counts as row 0.
        const double row = static_cast<double>(myRows.rowOf(*myTree, mySelected).value_or(0));
        // Clamped as a double, before the cast, so a step above the first row cannot turn into a
        // huge unsigned number. With 40 rows, row 3 moved by -10 gives 0 and row 38 moved by 10
        // gives 39.
        const double moved = std::clamp(row + *by->number(), 0.0, static_cast<double>(rows.size() - 1));
        select(rows[static_cast<std::size_t>(moved)].folder);
    });
    myDelegate->add("treeKey:", [this](const Value& message) {
        const Value* key = message.find("key");
        if (!myTree || !key || !key->string()) return;
        const bool open = myRows.expanded(mySelected);
        // Expanding works in two steps: a closed folder is opened, and one that is open already
        // passes the selection to its first child. Collapsing mirrors it: an open folder is
        // closed, otherwise the selection goes to the parent, and at the root nothing happens.
        if (*key->string() == "expand" && myTree->hasChildren(mySelected)) {
            if (!open) {
                myRows.setExpanded(mySelected, true);
                publish(true);
            } else if (const auto& children = myTree->sortedChildren(mySelected); !children.empty()) {
                select(children.front());
            }
        } else if (*key->string() == "collapse") {
            if (open && myTree->hasChildren(mySelected)) {
                myRows.setExpanded(mySelected, false);
                publish(true);
            } else if (mySelected != FolderTree::Root) {
                select(myTree->parent(mySelected));
            }
        }
    });
    myDelegate->add("openFolder:", [this](const Value&) {
        // The file manager gets the real path; displayPath() is for text that is shown or copied.
        if (myTree) showInFileManager(myTree->path(mySelected));
    });
    myDelegate->add("copyPath:", [this](const Value&) {
        if (myTree) copyPathToClipboard(displayPath(myTree->path(mySelected)));
    });
    myDelegate->add("trashFolder:", [this](const Value&) { trashSelected(); });
    myDelegate->add("compareWithReport:", [this](const Value&) { compareWithReport(myModel->myReport); });
    myDelegate->add("refreshVolumes:", [this](const Value&) { refreshVolumes(); });
    myDelegate->add("scanVolume:", [this](const Value& message) {
        // By its place in the table this page was sent: the page names no path itself.
        const Value* volume = message.find("volume");
        if (!volume || !volume->number() || *volume->number() < 0) return;
        const auto index = static_cast<std::size_t>(*volume->number());
        if (index >= myVolumes.size()) return;
        // A copy, so the path does not depend on myVolumes, which refreshVolumes() clears and
        // refills.
        const std::string mount = myVolumes[index];
        set(Value(displayPath(mount)), "folder");
        scanFolder(mount);
    });
    myDelegate->addRouting(router);
    myView->setDelegate(myDelegate);
    const std::string style = storagePageStyle();
    myView->addDynamicCSSResource("StoragePage", core::Data(style.begin(), style.end()));
    const std::string page = pageTemplate("Storage", "storage", "scanning", storagePageBody());
    // Done before the load, so the model already holds the volumes when the page comes up.
    refreshVolumes();
    myView->load(core::ByteView(reinterpret_cast<const std::uint8_t*>(page.data()), page.size()));
}

StoragePage::~StoragePage() {
    *myAlive = false;
    // The timer carries a bare pointer to this page and would fire into a destroyed object.
    if (myPublishSource) g_source_remove(myPublishSource);
}

void StoragePage::set(const Value& value, const char* key) {
    if (auto written = myModel->setValueForKey(value, key); !written) {
        qv_log_error("Storage page: %s: %s", key, written.error().text());
    }
}

// Checks what could stop a scan first, each with its own alert, and touches the state only after
// that. The events passed to the scanner then do the work, on this page's members, until finish()
// is called.
bool StoragePage::scanFolder(const std::string& folder) {
    if (isScanning()) {
        showAlert(notice::ScanRunning,
                  localizedFormat("Wait for the scan of %@ to end, or cancel it, before you start another one.",
                                  displayPath(myRunning->root)));
        return false;
    }
    if (auto reason = unreadable(folder)) {
        showAlert(notice::FolderUnreadable, aboutItem(displayPath(folder), *reason), AlertKind::Critical);
        return false;
    }
    // A scanner set on the page goes before the one that is searched for.
    const auto scanner = myScanner ? myScanner : StorageScan::locateScanner();
    if (!scanner) {
        showAlert(notice::ScannerMissing, localized("diskmeter should be installed beside this program."),
                  AlertKind::Critical);
        return false;
    }
    myLargest = std::make_unique<scanreader::LargestDirectories>(LargestFolderCount);
    // Filled before the start because the events write into it; a failed start has to empty it
    // again.
    myRunning.emplace();
    myRunning->root = folder;
    myRunning->started = std::chrono::system_clock::now();
    // Back to the clock's epoch, so the first folder found already brings a count to the status
    // line.
    myLastCountShown = {};
    StorageScan::Events events;
    events.progress = [this](std::uint64_t percent) { set(Value(static_cast<double>(percent)), "progress"); };
    events.directory = [this](std::uint64_t blocks, const std::string& path) {
        myLargest->add(blocks, path);
        myTree->add(blocks, path);
        schedulePublish();
        // Counted before the early return below, so folders whose count is not shown are still in
        // the total.
        ++myRunning->directories;
        // The count goes to the page a few times a second, not once a folder.
        const auto now = std::chrono::steady_clock::now();
        if (now - myLastCountShown < PublishInterval) return;
        myLastCountShown = now;
        set(Value(localizedFormat("Scanning %@\u2026 %@ folders so far.", displayPath(myRunning->root),
                                  myRunning->directories)),
            "status");
    };
    events.finished = [this](bool cancelled) { finish(cancelled); };
    auto scan = StorageScan::start(*scanner, folder, std::move(events));
    if (!scan) {
        myRunning.reset();
        showAlert(notice::ScanNotStarted, scan.error().text(), AlertKind::Critical);
        return false;
    }
    qv_log_info("Scanning %s", folder);
    myScan = std::move(*scan);
    // Replaced only after the scanner has started: a failed start leaves the last scan's tree on
    // the page. The directory event adds to myTree, so it must not be delivered before this line
    // has run.
    myTree = std::make_unique<FolderTree>(folder);
    // Open folders, selection and first row are kept as indexes and positions of the old tree,
    // which would mean other folders in the new one.
    myRows.clear();
    myRows.setExpanded(FolderTree::Root, true);
    mySelected = FolderTree::Root;
    myFirstRow = 0;
    publish();
    set(Value(0.0), "progress");
    set(Value(true), "running");
    set(Value(localizedFormat("Scanning %@\u2026", displayPath(folder))), "status");
    return true;
}

bool StoragePage::cancelScan() {
    if (!isScanning()) return false;
    set(Value(localized("Cancelling\u2026")), "status");
    // Called after the status is set, so that what finish() writes there comes later and stays.
    // The scan remains in myRunning until finish() takes it.
    return myScan->cancel();
}

// Ends a scan, whether it ran through or was cancelled. It needs myRunning to be filled, as
// scanFolder() leaves it.
void StoragePage::finish(bool cancelled) {
    ScanResult result = std::move(*myRunning);
    // Emptied before publish() below, whose "canAct" tells the page whether a scan is still
    // running.
    myRunning.reset();
    result.finished = std::chrono::system_clock::now();
    result.cancelled = cancelled;
    result.largest = myLargest->largestFirst();
    myTree->finish();
    qv_log_info("Scan of %s %s: %s folders with data", result.root, cancelled ? "cancelled" : "finished",
                std::to_string(result.directories));
    // The scan is over: the bar shows the end whatever the scanner's last percentage was (it
    // counts against the whole volume, so a small folder never moves it).
    if (!cancelled) set(Value(100.0), "progress");
    set(Value(false), "running");
    // Sent now and not through schedulePublish(), so the final sizes do not wait for the timer.
    publish();
    set(Value(cancelled ? localized("Cancelled: the sizes below are partial.")
                        : localizedFormat("Finished: %@ folders with data, %@.", result.directories,
                                          sizeText(myTree->blocks(FolderTree::Root)))),
        "status");
    // Stored before the handler runs, so that whoever it notifies finds the new result here.
    myLastResult = result;
    refreshVolumes();
    if (myScanFinishedHandler) myScanFinishedHandler(result);
}

// Reads the folder index from a page message; none when there is no tree, no number, or no such
// folder.
std::optional<Index> StoragePage::folderOf(const Value& message) const {
    const Value* folder = message.find("folder");
    if (!myTree || !folder || !folder->number() || *folder->number() < 0) return std::nullopt;
    // The page may be older than the tree: what it names must still be there.
    const auto index = static_cast<double>(*folder->number());
    // Compared as a double, before the cast, so a large number is refused and not wrapped: with 10
    // folders 9 passes and 10 does not.
    if (index >= static_cast<double>(myTree->count())) return std::nullopt;
    // An index below the count can still be of a folder that has been taken out of the tree, as
    // trashSelected() does.
    if (!myTree->present(static_cast<Index>(index))) return std::nullopt;
    return static_cast<Index>(index);
}

void StoragePage::select(Index folder) {
    if (!myTree || !myTree->present(folder)) return;
    mySelected = folder;
    // Done before publishing, since publish() can scroll to the selection only if it has a row.
    myRows.reveal(*myTree, folder);
    publish(true);
}

void StoragePage::schedulePublish() {
    // One pending timer is enough: publish() reads the tree when it fires, so folders added in the
    // meantime are included.
    if (myPublishSource) return;
    const auto since = std::chrono::steady_clock::now() - myLastPublished;
    const auto wait = since >= PublishInterval
                          ? std::chrono::milliseconds(0)
                          : std::chrono::duration_cast<std::chrono::milliseconds>(PublishInterval - since);
    // Waits for what is left of the interval. If the last publish was 100 ms ago, 150 ms remain
    // and the timer is set to 151; the extra one makes up for the fraction duration_cast drops.
    myPublishSource = g_timeout_add(
        static_cast<guint>(wait.count()) + 1,
        +[](gpointer data) -> gboolean {
            auto& page = *static_cast<StoragePage*>(data);
            // Cleared first, or publish() would remove the very source that is being dispatched.
            page.myPublishSource = 0;
            page.publish();
            return G_SOURCE_REMOVE;
        },
        this);
}

// Builds the page's whole state from the tree and writes it as one JSON text. With reveal the row
// window moves to the selection when that lies outside; without it the window stays where it is.
void StoragePage::publish(bool reveal) {
    if (!myTree) return;
    // What is sent now covers what the pending timer was to send.
    if (myPublishSource) {
        g_source_remove(myPublishSource);
        myPublishSource = 0;
    }
    myLastPublished = std::chrono::steady_clock::now();
    const FolderTree& tree = *myTree;
    const auto& rows = myRows.rows(tree);
    const std::optional<std::size_t> selectedRow = myRows.rowOf(tree, mySelected);
    if (reveal && selectedRow && (*selectedRow < myFirstRow || *selectedRow >= myFirstRow + StorageRowWindow)) {
        // Leaves 20 rows above the selection for context: row 100 gives a window from row 80, row
        // 15 one from the top.
        myFirstRow = *selectedRow > 20 ? *selectedRow - 20 : 0;
    }
    // Rows may have gone since the last publish, as when a folder was closed: a first row of 50
    // with 10 rows left becomes 9.
    myFirstRow = std::min(myFirstRow, rows.empty() ? 0 : rows.size() - 1);

    core::Array shown;
    // Just the rows of the window are sent, which keeps the message small for a large tree;
    // "rowCount" and "first" tell the page where they belong.
    for (std::size_t row = myFirstRow; row < std::min(rows.size(), myFirstRow + StorageRowWindow); ++row) {
        const Index folder = rows[row].folder;
        const Index parent = tree.parent(folder);
        // The share of the parent's size: 25 blocks of 100 give 0.25. The root has no parent and a
        // parent may count 0 blocks, so both cases give 1 and avoid the division; the entry below
        // also caps the share at 1.
        const double share = parent == FolderTree::None || tree.blocks(parent) == 0
                                 ? 1.0
                                 : static_cast<double>(tree.blocks(folder)) / static_cast<double>(tree.blocks(parent));
        shown.emplace_back(core::Dictionary{
            {"id", Value(folder)},
            {"name", Value(displayPath(folder == FolderTree::Root ? tree.rootPath() : tree.name(folder)))},
            {"size", Value(sizeText(tree.blocks(folder)))},
            {"share", Value(std::min(share, 1.0))},
            {"depth", Value(rows[row].depth)},
            {"kids", Value(tree.hasChildren(folder))},
            {"open", Value(myRows.expanded(folder))},
        });
    }

    // The picture: the selected folder's largest children, the rest in one tile, and its own
    // files, each in proportion to its size.
    struct Piece {
        // The folder's index, or -1 for a tile that stands for no single folder; folderOf()
        // refuses negative numbers, so such a tile cannot be selected.
        std::int64_t id;
        const char* kind;
        std::string name;
        std::uint64_t blocks;
    };
    std::vector<Piece> pieces;
    const auto& children = tree.sortedChildren(mySelected);
    std::uint64_t inChildren = 0, inRest = 0;
    std::size_t restCount = 0;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const std::uint64_t blocks = tree.blocks(children[i]);
        // Summed over all children, those in the shared tile too, because the folder's own files
        // are worked out from it below.
        inChildren += blocks;
        if (i < PictureTiles) {
            pieces.push_back({children[i], "folder", displayPath(tree.name(children[i])), blocks});
        } else {
            inRest += blocks;
            ++restCount;
        }
    }
    // With 130 children, 120 get their own tiles and this one reads "10 smaller folders".
    if (restCount) pieces.push_back({-1, "rest", localizedFormat("%@ smaller folders", restCount), inRest});
    // A folder's size includes its children, so what they leave over is its own files: 100 blocks
    // with 70 in children leave 30. If the children add up to more, the result is 0, where an
    // unsigned subtraction would wrap.
    const std::uint64_t own = tree.blocks(mySelected) > inChildren ? tree.blocks(mySelected) - inChildren : 0;
    if (own) pieces.push_back({-1, "files", localized("Files in this folder"), own});
    // Sorted once the shared tile and the files are in, since either may be larger than a single
    // folder. Equal sizes keep their order.
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.blocks > b.blocks; });
    std::vector<double> sizes;
    for (const auto& piece : pieces) sizes.push_back(static_cast<double>(piece.blocks));
    // layout[i] is the place of pieces[i], so pieces must keep its order from here on.
    const auto layout = squarify(sizes, StoragePictureWidth, StoragePictureHeight);
    core::Array tiles;
    // One decimal, as in 12.3456 to 12.3, keeps the JSON short.
    const auto rounded = [](double value) { return std::round(value * 10) / 10; };
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // A piece without an area, such as an empty folder, has nothing to draw.
        if (layout[i].width <= 0 || layout[i].height <= 0) continue;
        tiles.emplace_back(core::Dictionary{
            {"id", Value(pieces[i].id)},
            {"kind", Value(pieces[i].kind)},
            {"name", Value(pieces[i].name)},
            {"size", Value(sizeText(pieces[i].blocks))},
            {"x", Value(rounded(layout[i].x))},
            {"y", Value(rounded(layout[i].y))},
            {"w", Value(rounded(layout[i].width))},
            {"h", Value(rounded(layout[i].height))},
        });
    }

    core::Array crumbs;
    std::vector<Index> chain;
    // Climbs from the selection until the root's parent, None, ends it; the loop below runs
    // backwards, so the crumbs start at the root.
    for (Index at = mySelected; at != FolderTree::None; at = tree.parent(at)) chain.push_back(at);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        crumbs.emplace_back(core::Dictionary{
            {"id", Value(*it)},
            {"name", Value(displayPath(*it == FolderTree::Root ? tree.rootPath() : tree.name(*it)))},
        });
    }

    // A new number each time makes every state differ from the one before, even when nothing else
    // in it changed.
    ++myPublished;
    const Value state(core::Dictionary{
        {"serial", Value(myPublished)},
        {"rowCount", Value(rows.size())},
        {"first", Value(myFirstRow)},
        {"rows", Value(std::move(shown))},
        {"selected", Value(mySelected)},
        {"selectedRow", Value(selectedRow ? static_cast<std::int64_t>(*selectedRow) : -1)},
        {"reveal", Value(reveal)},
        {"tiles", Value(std::move(tiles))},
        {"crumbs", Value(std::move(crumbs))},
        {"selectedText", Value(displayPath(tree.path(mySelected)) + " \u2014 " + sizeText(tree.blocks(mySelected)))},
        {"canAct", Value(!isScanning())},
    });
    myPublishedGeneration = tree.generation();
    set(Value(foundation::writeJSONString(state).value_or("")), "tree");
}

void StoragePage::trashSelected() {
    if (!myTree) return;
    if (isScanning()) {
        showAlert(notice::TrashWhileScanning,
                  localized("Wait for the scan to end before you move a folder to the trash."));
        return;
    }
    if (mySelected == FolderTree::Root) {
        showAlert(notice::RootNotTrashed, localized("The folder you scanned is not moved to the trash. Select a folder "
                                                    "inside it, in the tree or in the picture."));
        return;
    }
    // Taken now, because the question is answered on a later turn and the selection may have moved
    // by then.
    const Index folder = mySelected;
    const FolderTree* tree = myTree.get();
    const std::string path = tree->path(folder);
    const std::string size = sizeText(tree->blocks(folder));
    // Asked on a later turn, so the page's message has been answered before the modal run.
    foundation::MainQueue::async([this, alive = std::weak_ptr<bool>(myAlive), folder, tree, path, size] {
        auto confirm = kit::QVAlert::init();
        confirm->setAlertStyle(kit::QVAlert::Critical);
        confirm->setMessageText(
            localizedFormat("Move \u201C%@\u201D (%@) to the trash?", displayPath(tree->name(folder)), size));
        confirm->setInformativeText(localizedFormat("The folder %@ and everything in it, %@, go to the trash. You can "
                                                    "put it back from there until the trash is emptied.",
                                                    displayPath(path), size));
        confirm->addButtonWithTitle(localized("Move to Trash"));
        confirm->addButtonWithTitle(localized("Cancel"));
        const long answer = confirm->runModal();
        // The page may have been closed while the question was open; alive expires with it, and is
        // tested before the page's members are read.
        if (alive.expired() || answer != 1000) return;
        // The tree may have been replaced by another scan while the question was open.
        if (myTree.get() != tree || !tree->present(folder) || tree->path(folder) != path) return;
        // The tree is changed only after the move has succeeded, so a failure leaves the row and
        // the sizes as they were.
        if (auto trashed = moveToTrash(path); !trashed) {
            showAlert(notice::NotTrashed,
                      aboutItem(displayPath(path), localizedFormat("%@. Nothing was deleted.", trashed.error().text())),
                      AlertKind::Critical);
            return;
        }
        qv_log_info("Moved %s to the trash", path);
        // Asked before the folder is removed, while its place in the tree is still known.
        const Index parent = myTree->parent(folder);
        myTree->remove(folder);
        set(Value(localizedFormat("Moved %@ (%@) to the trash.", displayPath(path), size)), "status");
        // The selection would otherwise stay on a folder that is no longer there; selecting the
        // parent also publishes the new sizes.
        select(parent);
    });
}

// Sets a saved report against the tree of the last scan and sends the page one row for each folder
// compared, with a summary. False, after an alert, when there is no finished scan, the report
// cannot be read, or it is of another root.
bool StoragePage::compareWithReport(const std::string& reportPath) {
    if (!myTree || isScanning()) {
        showAlert(localized("There is no finished scan to compare with."),
                  localized("Scan the folder the report was made of, then compare it with the report."));
        return false;
    }
    auto saved = readSavedScan(reportPath);
    if (!saved) {
        showAlert(localizedFormat("The report %@ cannot be read.", displayPath(reportPath)), saved.error().text(),
                  AlertKind::Critical);
        return false;
    }
    // The roots are compared as they are written, without resolving links or relative parts.
    if (saved->root != myTree->rootPath()) {
        showAlert(localized("The report is of another folder."),
                  localizedFormat("It was made of %@, the last scan is of %@. Compare reports of the same folder.",
                                  displayPath(saved->root), displayPath(myTree->rootPath())));
        return false;
    }
    const auto changes = compareWithTree(*saved, *myTree);
    core::Array rows;
    std::size_t grown = 0, shrunk = 0;
    for (const auto& change : changes) {
        // "gone" goes before the sign of the change, so a vanished folder is not labelled
        // "shrunk".
        const char* kind = change.gone           ? "gone"
                           : change.change() > 0 ? "grown"
                           : change.change() < 0 ? "shrunk"
                                                 : "same";
        // A comparison adds 1 or 0. The counts look at the change alone, so a folder labelled
        // "gone" still counts as shrunk when its change is negative.
        grown += change.change() > 0;
        shrunk += change.change() < 0;
        rows.emplace_back(core::Dictionary{
            {"kind", Value(kind)},
            {"path", Value(displayPath(change.path))},
            {"then", Value(sizeText(change.then))},
            {"now", Value(change.gone ? localized("empty or gone") : sizeText(change.now))},
            {"change", Value(changeText(change.change()))},
        });
    }
    std::string summary =
        localizedFormat("%@ folders the report lists: %@ grew, %@ shrank.", changes.size(), grown, shrunk);
    if (saved->cancelled) summary += localized(" The report's scan was cancelled: its sizes are partial.");
    const Value comparison(core::Dictionary{{"summary", Value(summary)}, {"rows", Value(std::move(rows))}});
    set(Value(foundation::writeJSONString(comparison).value_or("")), "comparison");
    return true;
}

// Reads the mount table anew, for the first page and after each scan, since a scan's end is a good
// moment to show current figures.
void StoragePage::refreshVolumes() {
    auto volumes = fs::mountedVolumes();
    if (!volumes) {
        qv_log_error("The mount table cannot be read: %s", volumes.error().text());
        // The old table and myVolumes both stay, so they still match each other.
        return;
    }
    myVolumes.clear();
    core::Array rows;
    for (const auto& volume : *volumes) {
        // The place in myVolumes is the row number that "scanVolume:" sends back, so both lists
        // have to be filled in step. The real mount point is kept here, while the page gets its
        // display form.
        myVolumes.push_back(volume.mountPoint);
        rows.emplace_back(core::Dictionary{
            {"mount", Value(displayPath(volume.mountPoint))},
            {"type", Value(displayPath(volume.typeName))},
            {"size", Value(scanreader::humanSize(volume.totalBytes))},
            {"used", Value(scanreader::humanSize(volume.usedBytes))},
            {"free", Value(scanreader::humanSize(volume.freeBytes))},
            {"percent", Value(volume.percentUsed())},
        });
    }
    set(Value(foundation::writeJSONString(Value(std::move(rows))).value_or("")), "volumes");
}

}  // namespace qv::app
