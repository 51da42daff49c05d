// The manager's skeleton and data side: the shared instance, the help book on disk, the anchor
// index, the file table with the page texts, and the folded copy that search runs over.
#include <QVHelp/QVHelpManager.h>

#include <qv/core/Bundle.h>
#include <qv/core/FileIO.h>
#include <qv/core/Path.h>
#include <qv/core/PropertyList.h>
#include <qv/foundation/TextFolding.h>
#include <qv/foundation/UserDefaults.h>
#include <qv/fs/PrefetchingFileSystem.h>
#include <qv/ui/Application.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "BookFiles.h"
#include "EntryFields.h"
#include "FileIndex.h"
#include "IndexCache.h"
#include "HelpStrings.h"
#include "PageText.h"
#include "SearchIndex.h"

namespace qv::help {

std::shared_ptr<QVHelpManager> ourHelp;

namespace {

using qv::core::Value;

std::optional<std::string> stringValue(const Value* value) {
    if (!value || !value->string()) return std::nullopt;
    return *value->string();
}

// The application's help book folder, as a resource of the main bundle.
std::optional<std::string> helpBookPath() {
    const auto app = qv::core::Bundle::mainBundle();
    if (!app) return std::nullopt;
    const auto folder = stringValue(app->objectForInfoDictionaryKey("CFBundleHelpBookFolder"));
    if (!folder || folder->empty()) return std::nullopt;
    return app->pathForResource(*folder, "");
}

}  // namespace

QVHelpManager::QVHelpManager() : myDesktop(QVHelpDesktop::defaultDesktop()) {}

std::shared_ptr<QVHelpManager> QVHelpManager::init() {
    auto manager = std::make_shared<QVHelpManager>();
    ourHelp = manager;
    // The Help menu's search: the toolkit has no Help menu of its own, so the host application
    // calls the three search operations on the shared manager.
    if (const auto book = helpBookPath()) {
        manager->myBasePath = qv::core::appendingPathComponent(
            qv::core::appendingPathComponent(*book, "Contents/Resources"), helpLocalizedString("en.lproj"));
        manager->myLanguageFolder = std::make_shared<const BookFolder>(*manager->myBasePath);
        manager->mySharedFolder = std::make_shared<const BookFolder>(
            qv::core::appendingPathComponent(*book, "Contents/Resources/shrd"));
    }
    manager->myHistory.clear();
    manager->myHistoryIndex = 0;
    manager->readAnchorIndex();
    manager->readFileIndex();
    return manager;
}

std::shared_ptr<QVHelpManager> QVHelpManager::sharedHelpManager() { return ourHelp; }

QVHelpManager::~QVHelpManager() {
    // The windows go with the manager: they give up their autosave name (so a later manager's
    // window saves its frame again) and nothing they show outlives what it shows.
    if (myWindow) {
        // The page view leaves the window first: the window's last layouts (the toolbar going)
        // would otherwise make its engine now, from a provider that may be gone at exit.
        myWindow->setContentView(nullptr);
        myWindow->setFrameAutosaveName("");
        myWindow->setToolbar(nullptr);
        myWindow->close();
    }
    myWindow.reset();
    myToolbar.reset();
    if (myWebView) {
        myWebView->setReadyHandler({});
        myWebView->setDelegate(nullptr);
    }
    if (myPreviewWindow) myPreviewWindow->close();
}

std::optional<Value> QVHelpManager::helpBundleDictionaryValue(std::string_view key) const {
    const auto book = helpBookPath();
    if (!book) return std::nullopt;
    const auto bundle = qv::core::Bundle::bundleWithPath(*book);
    if (!bundle) return std::nullopt;
    const Value* value = bundle->objectForInfoDictionaryKey(key);
    if (!value) return std::nullopt;
    return *value;
}

void QVHelpManager::readAnchorIndex() {
    myHelpIndex.reset();
    const auto name = helpBundleDictionaryValue("QVHelpHelpIndex");
    if (!myLanguageFolder || !name || !name->string()) return;
    const auto bytes = myLanguageFolder->read(*name->string());
    if (!bytes || bytes->empty()) return;
    myHelpIndex = qv::core::readPropertyListData(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
}

void QVHelpManager::readFileIndex() {
    myHelpFiles.clear();
    const auto name = helpBundleDictionaryValue("QVHelpHelpFiles");
    if (myLanguageFolder && name && name->string()) {
        if (const auto text = myLanguageFolder->read(*name->string())) {
            const auto& folder = *myLanguageFolder;
            const auto blocks = parseFileIndex(*text, [&folder](std::string_view relative) -> std::optional<std::string> {
                // A page is a regular file beneath the language folder; the index's own
                // spelling of it (doubled slashes, "./") stays in the page's path.
                if (!qv::core::isNameBeneath(relative) || !folder.holds(relative)) return std::nullopt;
                return qv::core::appendingPathComponent(folder.path(), relative);
            });
            const auto read = readPages(blocks);
            for (const auto& block : blocks) {
                const auto& page = read.pages.at(block.page);
                if (!page.hasText()) continue;
                qv::core::Dictionary entry;
                entry["path"] = block.page;
                entry["url"] = qv::foundation::URL::fileURLWithPath(block.page).absoluteString();
                entry["title"] = block.title;
                entry["description"] = block.description;
                entry["text"] = std::string(page.textView());
                myHelpFiles[block.page] = std::make_shared<const qv::core::Dictionary>(std::move(entry));
            }
            buildFoldedTexts(read);
            return;
        }
    }
    buildFoldedTexts({});
}

QVHelpManager::BookRead QVHelpManager::readPages(const std::vector<FileIndexBlock>& blocks) const {
    BookRead read;
    auto& pages = read.pages;
    for (const auto& block : blocks) pages.try_emplace(block.page);
    std::vector<std::pair<const std::string, PageRead>*> work;
    work.reserve(pages.size());
    for (auto& page : pages) work.push_back(&page);
    // Each page is read, converted and folded on its own, so the pages are shared out among
    // workers, one per core this process may run on; the table is then built in index order
    // from what they made, exactly as one reader would have built it.
    // What the last run kept: a page whose file is still the one it was read from (same size,
    // modification time, inode and device) is taken from there; every other page is read.
    const auto app = qv::core::Bundle::mainBundle();
    read.key = (myBasePath ? *myBasePath : std::string()) + "\n" +
               (app ? app->bundleIdentifier().value_or("") : std::string());
    read.file = IndexCacheFile::open(read.key);
    if (auto kept = parseKeptIndex(read.file->bytes(), read.key, qv::fs::availableCores()))
        read.kept = std::make_shared<const KeptIndex>(std::move(*kept));
    static const CachedPages none;
    const auto& cached = read.kept ? read.kept->pages : none;
    prepareHTMLParsing();
    std::atomic<std::size_t> next{0};
    const auto& folder = *myLanguageFolder;
    const auto readSome = [&] {
        for (std::size_t i = next++; i < work.size(); i = next++) {
            auto& page = work[i]->second;
            const auto name = folder.nameOf(work[i]->first);
            if (!name) continue;
            const auto file = qv::core::openRegularFileBeneath(folder.descriptor(), *name, maximumBookFileSize);
            if (!file) continue;
            page.identity = file->identity;
            if (const auto kept = cached.find(*name); kept != cached.end() && kept->second.identity == file->identity) {
                page.keptText = kept->second.text;
                page.keptFolded = kept->second.folded;
                page.fromCache = true;
                continue;
            }
            const auto bytes = qv::core::readOpenedFile(*file);
            if (bytes) page.text = visibleTextOfHTML(*bytes);
            if (page.text) page.folded = qv::foundation::foldedForSearch(*page.text);
        }
    };
    const std::size_t workers = std::min<std::size_t>(qv::fs::availableCores(), (work.size() + 7) / 8);
    std::vector<std::jthread> threads;
    for (std::size_t i = 1; i < workers; ++i) threads.emplace_back(readSome);
    readSome();
    threads.clear();

    for (const auto& [path, page] : pages) read.keptPages += page.fromCache;
    return read;
}

std::optional<std::string> QVHelpManager::readSearchText(const std::string& path) const {
    const auto bytes = myLanguageFolder ? myLanguageFolder->readPath(path) : std::nullopt;
    if (!bytes) return std::nullopt;
    return visibleTextOfHTML(*bytes);
}

bool QVHelpManager::isBookURL(const qv::foundation::URL& url) const {
    const auto path = url.filePath();
    if (!path) return false;
    for (const auto& folder : {myLanguageFolder, mySharedFolder}) {
        if (!folder) continue;
        if (*path == folder->path() || *path == folder->path() + "/") return folder->isOpen();
        const auto name = folder->nameOf(*path);
        if (!name) continue;
        return folder->admits(*name);
    }
    return false;
}

void QVHelpManager::buildFoldedTexts(const BookRead& read) {
    myFoldedStorage.clear();
    myFoldedTexts = {};
    myFoldedStarts.clear();
    myKeptFile.reset();
    mySignatures.reset();
    // Unchanged since the last run (every page of the table kept, none gone): the kept folded
    // texts and signatures are the ones this would build, in the same order, so they serve from
    // the file as they lie. Each page's place is checked against them on the way.
    if (read.kept && read.kept->signatures && read.keptPages == read.kept->pages.size() &&
        myHelpFiles.size() == read.kept->pages.size()) {
        std::size_t offset = 0;
        auto kept = read.kept->pages.begin();
        for (const auto& [path, entry] : myHelpFiles) {
            const auto name = myLanguageFolder->nameOf(path);
            if (!name || *name != kept->first) break;
            myFoldedStarts.emplace_back(offset, entry);
            offset += kept->second.folded.size() + 1;
            ++kept;
        }
        if (kept == read.kept->pages.end() && offset == read.kept->folded.size()) {
            myFoldedTexts = read.kept->folded;
            myKeptFile = read.file;
            mySignatures = std::shared_ptr<const TrigramSignatures>(read.kept, &*read.kept->signatures);
            return;
        }
        myFoldedStarts.clear();
    }
    std::size_t size = 0;
    for (const auto& [path, entry] : myHelpFiles) {
        size += entryText(*entry, "text").size() + 1;
    }
    myFoldedStorage.reserve(size);
    for (const auto& [path, entry] : myHelpFiles) {
        myFoldedStarts.emplace_back(myFoldedStorage.size(), entry);
        const auto page = read.pages.find(path);
        if (page != read.pages.end())
            myFoldedStorage += page->second.foldedView();
        else
            myFoldedStorage += qv::foundation::foldedForSearch(entryText(*entry, "text"));
        // A NUL between pages, so no match runs from one page into the next.
        myFoldedStorage.push_back('\0');
    }
    myFoldedStorage.shrink_to_fit();
    myFoldedTexts = myFoldedStorage;
    std::vector<std::size_t> starts;
    starts.reserve(myFoldedStarts.size());
    for (const auto& [start, entry] : myFoldedStarts) starts.push_back(start);
    mySignatures = std::make_shared<const TrigramSignatures>(myFoldedTexts, starts, qv::fs::availableCores());

    // Kept for the next run when anything differs from what was kept: a page read anew, one
    // gone, one added.
    if (!myLanguageFolder || read.key.empty()) return;
    const bool changed = !read.kept || read.keptPages != read.pages.size() ||
                         read.keptPages != read.kept->pages.size() || !read.kept->signatures;
    if (!changed) return;
    std::map<std::string, PageToCache, std::less<>> keep;
    for (const auto& [path, page] : read.pages) {
        if (!page.hasText()) continue;
        keep.emplace(*myLanguageFolder->nameOf(path), PageToCache{page.identity, page.textView(), page.foldedView()});
    }
    // The signatures stand for the table's order, which is the pages' name order, one for one.
    const bool sameOrder = keep.size() == myHelpFiles.size();
    IndexCacheFile::write(read.key, serializeIndexCache(read.key, keep, sameOrder ? mySignatures.get() : nullptr));
}

std::size_t QVHelpManager::searchIndexSize() const { return mySignatures ? mySignatures->byteSize() : 0; }

std::size_t QVHelpManager::foldedTextSize() const {
    return myFoldedTexts.size() + myFoldedStarts.capacity() * sizeof(myFoldedStarts[0]);
}

std::shared_ptr<qv::foundation::UserDefaults> QVHelpManager::userDefaults() const {
    return qv::ui::Application::shared().userDefaults();
}

const qv::foundation::KeyValueProperties& QVHelpManager::keyValueProperties() const {
    using qv::foundation::keyValueProperty;
    static const qv::foundation::KeyValueProperties properties = [] {
        qv::foundation::KeyValueProperties table;
        table.push_back(
            keyValueProperty<QVHelpManager>("canGoBack", [](const QVHelpManager& m) { return m.canGoBack(); }));
        table.push_back(
            keyValueProperty<QVHelpManager>("canGoForward", [](const QVHelpManager& m) { return m.canGoForward(); }));
        table.push_back(keyValueProperty<QVHelpManager>(
            "historyIndex", [](const QVHelpManager& m) { return static_cast<std::int64_t>(m.historyIndex()); }));
        auto canShare =
            keyValueProperty<QVHelpManager>("canShare", [](const QVHelpManager& m) { return m.canShare(); });
        canShare.dependsOn = keyPathsForValuesAffectingCanShare();
        table.push_back(std::move(canShare));
        table.push_back(keyValueProperty<QVHelpManager>(
            "fontSize", [](const QVHelpManager& m) { return static_cast<std::int64_t>(m.fontSize()); }));
        table.push_back(
            keyValueProperty<QVHelpManager>("currentSearch", [](const QVHelpManager& m) { return m.currentSearch(); }));
        table.push_back(keyValueProperty<QVHelpManager>(
            "showShareButton", [](const QVHelpManager& m) { return m.showShareButton(); },
            [](QVHelpManager& m, const Value& v) { m.setShowShareButton(v.boolean().value_or(false)); }));
        return table;
    }();
    return properties;
}

void QVHelpManager::setHistoryIndex(std::uint64_t index) {
    myHistoryIndex = index;
    didChangeValueForKey("historyIndex");
}

void QVHelpManager::setCanGoBack(bool can) {
    myCanGoBack = can;
    didChangeValueForKey("canGoBack");
}

void QVHelpManager::setCanGoForward(bool can) {
    myCanGoForward = can;
    didChangeValueForKey("canGoForward");
}

}  // namespace qv::help
