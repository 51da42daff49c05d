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

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <thread>
#include <unordered_map>

#include "BookFiles.h"
#include "EntryFields.h"
#include "FileIndex.h"
#include "IndexCache.h"
#include "HelpStrings.h"
#include "PageText.h"
#include "SearchIndex.h"

namespace qv::help {

// The manager most recently made by init. This reference keeps it alive until another init
// replaces it.
std::shared_ptr<QVHelpManager> ourHelp;

namespace {

using qv::core::Value;

// An absent value and one that is not a string both give none, so callers need a single check.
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

// Gives a copy, so the caller does not depend on the bundle staying loaded. A missing book, bundle
// or key gives none.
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

namespace {

// A page's folded text wherever its reading left it: made now, kept from the last run, or set
// aside in the scratch file.
template <class Page>
std::string_view foldedOf(const Page& page) {
    return page.fromCache || page.folded.empty() ? page.keptFolded : std::string_view(page.folded);
}

// work(i) for every i below count, shared out among one worker per core this process may run
// on (at least perWorker items each).
template <class Work>
void onEveryCore(std::size_t count, std::size_t perWorker, const Work& work) {
    std::atomic<std::size_t> next{0};
    const auto some = [&] {
        for (std::size_t i = next++; i < count; i = next++) work(i);
    };
    const std::size_t workers = std::min<std::size_t>(qv::fs::availableCores(), (count + perWorker - 1) / perWorker);
    std::vector<std::jthread> threads;
    for (std::size_t i = 1; i < workers; ++i) threads.emplace_back(some);
    some();
}

// The file index's blocks, each with what its page was found to be. A page is a regular file
// beneath the language folder; the index's own spelling of it (doubled slashes, "./") stays in
// the page's path. The index is read first as if every page line named a page, noting the
// names, which are then looked at all at once on the cores: when every one is a page, that
// reading is the one; else it is read again with the answers (it asks for the same names).
std::vector<FileIndexBlock> readIndexBlocks(const BookFolder& folder, std::string_view text) {
    std::vector<std::string> names;
    auto blocks = parseFileIndex(text, [&](std::string_view relative) -> std::optional<std::string> {
        names.emplace_back(relative);
        return qv::core::appendingPathComponent(folder.path(), relative);
    });
    std::vector<std::optional<qv::core::FileIdentity>> found(names.size());
    std::atomic<bool> all{true};
    onEveryCore(names.size(), 64, [&](std::size_t i) {
        if (qv::core::isNameBeneath(names[i])) {
            if (const auto identity = folder.identify(names[i]); identity && !identity->isDirectory) {
                found[i] = *identity;
                return;
            }
        }
        all = false;
    });
    std::unordered_map<std::string, qv::core::FileIdentity> identities;
    identities.reserve(names.size());
    if (all) {
        for (std::size_t i = 0; i < names.size(); ++i)
            identities.try_emplace(qv::core::appendingPathComponent(folder.path(), names[i]), *found[i]);
    } else {
        std::unordered_map<std::string_view, std::size_t> asked;
        for (std::size_t i = 0; i < names.size(); ++i) asked.try_emplace(names[i], i);
        blocks = parseFileIndex(text, [&](std::string_view relative) -> std::optional<std::string> {
            const auto at = asked.find(relative);
            if (at == asked.end() || !found[at->second]) return std::nullopt;
            auto path = qv::core::appendingPathComponent(folder.path(), relative);
            identities.insert_or_assign(path, *found[at->second]);
            return path;
        });
    }
    for (auto& block : blocks) block.identity = identities.at(block.page);
    return blocks;
}

}  // namespace

void QVHelpManager::readFileIndex() {
    myHelpFiles.clear();
    const auto name = helpBundleDictionaryValue("QVHelpHelpFiles");
    if (myLanguageFolder && name && name->string()) {
        if (const auto text = myLanguageFolder->read(*name->string())) {
            const auto blocks = readIndexBlocks(*myLanguageFolder, *text);
            auto read = readPages(blocks);
            // A later block for a page stands in for an earlier one: each page's entry is made
            // once, from its last block, and takes the text it was read with (not a copy of it).
            std::map<std::string_view, std::size_t> last;
            for (std::size_t i = 0; i < blocks.size(); ++i) last.insert_or_assign(blocks[i].page, i);
            std::vector<std::size_t> made;
            made.reserve(last.size());
            for (const auto& [page, block] : last) made.push_back(block);
            std::vector<QVHelpFileEntry> entries(made.size());
            // In runs of pages, which lie one after another in the kept file: once a run's texts
            // are copied, its part of the mapping is given back.
            constexpr std::size_t run = 64;
            onEveryCore((made.size() + run - 1) / run, 1, [&](std::size_t group) {
                const char* from = nullptr;
                const char* to = nullptr;
                for (std::size_t i = group * run; i < std::min(made.size(), (group + 1) * run); ++i) {
                    const auto& block = blocks[made[i]];
                    auto& page = read.pages.at(block.page);
                    if (!page.hasText()) continue;
                    if (page.fromCache) {
                        if (!from) from = page.keptText.data();
                        to = page.keptText.data() + page.keptText.size();
                    }
                    qv::core::Dictionary entry;
                    entry["path"] = block.page;
                    entry["url"] = qv::foundation::URL::fileURLWithPath(block.page).absoluteString();
                    entry["title"] = block.title;
                    entry["description"] = block.description;
                    entry["text"] = page.fromCache ? std::string(page.keptText) : std::move(*page.text);
                    entries[i] = std::make_shared<const qv::core::Dictionary>(std::move(entry));
                }
                if (from && to > from && read.file) read.file->release({from, static_cast<std::size_t>(to - from)});
            });
            for (std::size_t i = 0; i < made.size(); ++i)
                if (entries[i]) myHelpFiles.emplace_hint(myHelpFiles.end(), blocks[made[i]].page, std::move(entries[i]));
            buildFoldedTexts(read);
            // Reading pages made and dropped many bytes (their HTML, their folded texts, now in
            // the kept file): what the allocator keeps free of them goes back to the system.
            const bool readAny = read.keptPages < read.pages.size();
            read = {};
            if (readAny) ::malloc_trim(0);
            return;
        }
    }
    buildFoldedTexts({});
}

QVHelpManager::BookRead QVHelpManager::readPages(const std::vector<FileIndexBlock>& blocks) const {
    BookRead read;
    auto& pages = read.pages;
    for (const auto& block : blocks) pages.try_emplace(block.page).first->second.identity = block.identity;
    std::vector<std::pair<const std::string, PageRead>*> work;
    work.reserve(pages.size());
    for (auto& page : pages) work.push_back(&page);
    // Each page is read, converted and folded on its own, so the pages are shared out among
    // workers, one per core this process may run on; the table is then built in index order
    // from what they made, exactly as one reader would have built it.
    // What the last run kept: a page whose file is still the one it was read from (same size,
    // modification time, inode and device, as the index's reading found it) is taken from
    // there; every other page is opened beneath the folder and read.
    const auto app = qv::core::Bundle::mainBundle();
    read.key = (myBasePath ? *myBasePath : std::string()) + "\n" +
               (app ? app->bundleIdentifier().value_or("") : std::string());
    read.file = IndexCacheFile::open(read.key);
    // Only what the reading still needs stays resident: the pages' texts are copied out below,
    // and the folded texts and signatures are touched by searches alone.
    const auto& file = *read.file;
    if (auto kept = parseKeptIndex(file.bytes(), read.key, qv::fs::availableCores(),
                                   [&file](std::string_view done) { file.release(done); }))
        read.kept = std::make_shared<const KeptIndex>(std::move(*kept));
    static const CachedPages none;
    const auto& cached = read.kept ? read.kept->pages : none;
    prepareHTMLParsing();
    const auto& folder = *myLanguageFolder;
    // With nothing kept to start from, each page's folded text waits in a scratch file until the
    // kept file is written from it, instead of all of them in memory beside the texts.
    std::optional<FoldedScratch> scratch;
    if (!read.kept) scratch.emplace();
    std::vector<std::optional<std::pair<std::uint64_t, std::size_t>>> set(work.size());
    onEveryCore(work.size(), 8, [&](std::size_t i) {
        auto& page = work[i]->second;
        const auto name = folder.nameOf(work[i]->first);
        if (!name) return;
        if (const auto kept = cached.find(*name); kept != cached.end() && kept->second.identity == page.identity) {
            page.keptText = kept->second.text;
            page.keptFolded = kept->second.folded;
            page.fromCache = true;
            return;
        }
        const auto opened = qv::core::openRegularFileBeneath(folder.descriptor(), *name, maximumBookFileSize);
        if (!opened) return;
        page.identity = opened->identity;
        const auto bytes = qv::core::readOpenedFile(*opened);
        if (bytes) page.text = visibleTextOfHTML(*bytes);
        if (!page.text) return;
        // The text is held until the start is done: no room beyond its bytes.
        page.text->shrink_to_fit();
        page.folded = qv::foundation::foldedForSearch(*page.text);
        if (const auto at = scratch ? scratch->put(page.folded) : std::nullopt) {
            set[i] = {*at, page.folded.size()};
            std::string().swap(page.folded);  // its bytes go, not just its length
        } else {
            page.folded.shrink_to_fit();
        }
    });
    if (scratch) {
        std::shared_ptr<const IndexCacheFile> aside = scratch->map();
        const auto bytes = aside->bytes();
        onEveryCore(work.size(), 64, [&](std::size_t i) {
            if (!set[i]) return;
            auto& page = work[i]->second;
            const auto [at, size] = *set[i];
            if (at <= bytes.size() && size <= bytes.size() - at) {
                page.keptFolded = bytes.substr(static_cast<std::size_t>(at), size);
            } else {
                page.folded = qv::foundation::foldedForSearch(*page.text);  // the scratch file failed
            }
        });
        read.file = std::move(aside);
    }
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
    // The kept folded texts and signatures are the ones this would build, in the same order,
    // when the kept file holds exactly the table's pages: then they serve from the file as they
    // lie. Each page's place is checked against them on the way.
    const auto serveKept = [this](const std::shared_ptr<const KeptIndex>& kept,
                                  const std::shared_ptr<const IndexCacheFile>& file) {
        if (!kept || !kept->signatures || myHelpFiles.size() != kept->pages.size()) return false;
        std::size_t offset = 0;
        auto page = kept->pages.begin();
        myFoldedStarts.reserve(myHelpFiles.size());
        for (const auto& [path, entry] : myHelpFiles) {
            const auto name = myLanguageFolder->nameOf(path);
            if (!name || *name != page->first) break;
            myFoldedStarts.emplace_back(offset, entry);
            offset += page->second.folded.size() + 1;
            ++page;
        }
        if (page != kept->pages.end() || offset != kept->folded.size()) {
            myFoldedStarts.clear();
            return false;
        }
        myFoldedTexts = kept->folded;
        myKeptFile = file;
        mySignatures = std::shared_ptr<const TrigramSignatures>(kept, &*kept->signatures);
        return true;
    };
    // Unchanged since the last run: every page of the table kept, none gone.
    if (read.kept && read.keptPages == read.kept->pages.size() && serveKept(read.kept, read.file)) return;

    // The table's folded texts in its order, where each page's reading left it.
    std::vector<std::string_view> folded;
    std::deque<std::string> foldedHere;  // for a page the reading did not make
    folded.reserve(myHelpFiles.size());
    for (const auto& [path, entry] : myHelpFiles) {
        const auto page = read.pages.find(path);
        if (page != read.pages.end()) {
            folded.push_back(foldedOf(page->second));
        } else {
            folded.push_back(foldedHere.emplace_back(qv::foundation::foldedForSearch(entryText(*entry, "text"))));
        }
    }
    // What lies in a mapping (the kept file, the scratch file) is given back once it is used.
    const auto release = [&read](std::string_view done) {
        if (read.file) read.file->release(done);
    };
    TrigramSignatures signatures(folded, qv::fs::availableCores(), release);

    // Kept for the next run when anything differs from what was kept (a page read anew, one
    // gone, one added), and then served from there as well, so the folded texts are not held
    // twice: written as they are serialized, mapped back, touched only by searches.
    const bool changed = !read.kept || read.keptPages != read.pages.size() ||
                         read.keptPages != read.kept->pages.size() || !read.kept->signatures;
    if (myLanguageFolder && !read.key.empty() && changed) {
        PagesToCache keep;
        for (const auto& [path, page] : read.pages) {
            if (!page.hasText()) continue;
            // The page's text went into its entry.
            const auto entry = myHelpFiles.find(path);
            if (entry == myHelpFiles.end()) continue;
            keep.emplace(*myLanguageFolder->nameOf(path),
                         PageToCache{page.identity, entryText(*entry->second, "text"), foldedOf(page)});
        }
        // The signatures stand for the table's order, which is the pages' name order, one for one.
        const bool sameOrder = keep.size() == myHelpFiles.size();
        // Given back in spans of a few mebibytes, the pages' folded texts lying mostly in order.
        const char* from = nullptr;
        const char* to = nullptr;
        const auto written = [&](std::string_view text) {
            if (text.empty()) return;
            if (!from || text.data() < from) from = text.data();
            if (!to || text.data() + text.size() > to) to = text.data() + text.size();
            if (to - from < (std::ptrdiff_t{1} << 22)) return;
            release({from, static_cast<std::size_t>(to - from)});
            from = to = nullptr;
        };
        if (IndexCacheFile::write(read.key, keep, sameOrder ? &signatures : nullptr, written) && sameOrder) {
            std::shared_ptr<const IndexCacheFile> file = IndexCacheFile::open(read.key);
            auto kept = parseKeptIndex(file->bytes(), read.key, qv::fs::availableCores(),
                                       [&file](std::string_view done) { file->release(done); });
            if (kept && serveKept(std::make_shared<const KeptIndex>(std::move(*kept)), file)) return;
        }
    }

    std::size_t size = 0;
    for (const auto text : folded) size += text.size() + 1;
    myFoldedStorage.reserve(size);
    auto text = folded.begin();
    for (const auto& [path, entry] : myHelpFiles) {
        myFoldedStarts.emplace_back(myFoldedStorage.size(), entry);
        myFoldedStorage += *text++;
        // A NUL between pages, so no match runs from one page into the next.
        myFoldedStorage.push_back('\0');
    }
    myFoldedTexts = myFoldedStorage;
    mySignatures = std::make_shared<const TrigramSignatures>(std::move(signatures));
}

std::size_t QVHelpManager::searchIndexSize() const { return mySignatures ? mySignatures->byteSize() : 0; }

std::size_t QVHelpManager::foldedTextSize() const {
    return myFoldedTexts.size() + myFoldedStarts.capacity() * sizeof(myFoldedStarts[0]);
}

std::shared_ptr<qv::foundation::UserDefaults> QVHelpManager::userDefaults() const {
    return qv::ui::Application::shared().userDefaults();
}

// The table is built on the first call and serves every manager, which is why the accessors take
// the manager as an argument and capture nothing.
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
        // Names the keys whose change also affects canShare.
        canShare.dependsOn = keyPathsForValuesAffectingCanShare();
        table.push_back(std::move(canShare));
        table.push_back(keyValueProperty<QVHelpManager>(
            "fontSize", [](const QVHelpManager& m) { return static_cast<std::int64_t>(m.fontSize()); }));
        table.push_back(
            keyValueProperty<QVHelpManager>("currentSearch", [](const QVHelpManager& m) { return m.currentSearch(); }));
        // The one property here with a setter. A value that is not a boolean sets it to false.
        table.push_back(keyValueProperty<QVHelpManager>(
            "showShareButton", [](const QVHelpManager& m) { return m.showShareButton(); },
            [](QVHelpManager& m, const Value& v) { m.setShowShareButton(v.boolean().value_or(false)); }));
        return table;
    }();
    return properties;
}

// Like the two setters below, stores first and notifies afterwards, so an observer that reads the
// property back gets the new value. The notice goes out even when the value is unchanged.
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
