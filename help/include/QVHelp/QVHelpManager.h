#pragma once

// The help viewer: one manager per application (the last one made is the shared one) that
// reads the help book's anchor and file indexes once, opens pages, anchors and searches in its
// help window, keeps the back/forward history (searches included), builds the results page
// from the book's template, hands web searches and outside links to the desktop, and answers a
// Help-menu search. Main thread only.

#include <QVHelp/PreviewWindow.h>
#include <QVHelp/QVHelpDelegate.h>
#include <QVHelp/QVHelpDesktop.h>
#include <QVHelp/QVHelpExport.h>
#include <QVHelp/QVHelpWebView.h>

#include <qv/core/FileBeneath.h>
#include <qv/core/Value.h>
#include <qv/foundation/KeyValue.h>
#include <qv/foundation/URL.h>
#include <qv/ui/Button.h>
#include <qv/ui/ImageView.h>
#include <qv/ui/PopUpButton.h>
#include <qv/ui/SearchField.h>
#include <qv/ui/Toolbar.h>
#include <qv/ui/Window.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::foundation {
class UserDefaults;
}

namespace qv::help {

class BookFolder;
class TrigramSignatures;
struct FileIndexBlock;
class IndexCacheFile;
struct KeptIndex;

// One indexed page: "path", "url", "title", "description" and "text". Shared, so a match list
// holds the table's own entries.
using QVHelpFileEntry = std::shared_ptr<const qv::core::Dictionary>;
// Absolute page path → entry.
using QVHelpFileTable = std::map<std::string, QVHelpFileEntry, std::less<>>;

class QVHELP_EXPORT QVHelpManager : public qv::foundation::KeyValueObject,
                                    public qv::ui::ToolbarDelegate,
                                    public QVHelpWebViewDelegate,
                                    public std::enable_shared_from_this<QVHelpManager> {
public:
    static inline const std::string NavigationToolbarItemIdentifier = "navigationtoolbaritem";
    static inline const std::string HomeToolbarItemIdentifier = "hometoolbaritem";
    static inline const std::string FontSizeToolbarItemIdentifier = "fontsizetoolbaritem";
    static inline const std::string ShareToolbarItemIdentifier = "sharetoolbaritem";
    static inline const std::string SearchToolbarItemIdentifier = "searchtoolbaritem";
    static inline const std::string ComposeEmailService = "compose-email";
    static inline const std::string ComposeMessageService = "compose-message";
    static inline const std::string AddToReadingListService = "add-to-reading-list";

    // A new manager, also the shared one from now on: reads the help book named by the main
    // bundle's "CFBundleHelpBookFolder" (anchor index, file index, every page's text).
    static std::shared_ptr<QVHelpManager> init();
    // The last manager made; null before the first.
    static std::shared_ptr<QVHelpManager> sharedHelpManager();
    ~QVHelpManager() override;

    // --- The help book and its indexes.
    // The key's value in the help book's Info.plist; none without a help book or key.
    std::optional<qv::core::Value> helpBundleDictionaryValue(std::string_view key) const;
    void readAnchorIndex();
    void readFileIndex();
    // The visible text of an HTML page inside the language folder; none when it cannot be read.
    std::optional<std::string> readSearchText(const std::string& path) const;
    // Whether a file URL names something of the book (a page, a folder or a missing name in
    // the language or shared folder, reached through no link out of it); other file URLs are
    // outside links.
    bool isBookURL(const qv::foundation::URL& url) const override;
    const std::optional<std::string>& basePath() const { return myBasePath; }
    const std::optional<qv::core::Value>& helpIndex() const { return myHelpIndex; }
    const QVHelpFileTable& helpFiles() const { return myHelpFiles; }
    // Bytes held by the folded copy of the page texts that search runs over.
    std::size_t foldedTextSize() const;
    // Bytes held by the search index in front of it.
    std::size_t searchIndexSize() const;

    // --- Navigation, history and font size.
    void showHelp();
    // The same as a menu action (the sender is ignored).
    void showHelp(qv::ui::Control&) { showHelp(); }
    void showHelpAnchor(const std::string& anchor);
    void showHelpFile(const std::string& path);
    void showHelpURL(const qv::foundation::URL& url);
    void goBack();
    void goForward();
    void goHome();
    void setFontSizeNormal();
    void setFontSizeLarge();
    void setFontSizeExtraLarge();
    void addURLToHistory(const qv::foundation::URL& url) override;
    void openExternalURL(const qv::foundation::URL& url) override;
    const std::vector<qv::foundation::URL>& history() const { return myHistory; }
    std::uint64_t historyIndex() const { return myHistoryIndex; }
    bool canGoBack() const { return myCanGoBack; }
    bool canGoForward() const { return myCanGoForward; }
    std::int32_t fontSize() const { return myFontSize; }
    std::shared_ptr<QVHelpDelegate> delegate() const { return myDelegate; }
    void setDelegate(std::shared_ptr<QVHelpDelegate> delegate) { myDelegate = std::move(delegate); }

    // --- Search and the results page.
    void performSearch(qv::ui::Control& sender);
    bool isSearchURL(const qv::foundation::URL& url) override;
    // The search URL of a term: the language folder joined with "search-" and the term.
    std::optional<qv::foundation::URL> searchURL(const std::string& term) const;
    void search(const std::string& term);
    std::vector<QVHelpFileEntry> findMatches(const std::string& term) const;
    // The same matches by reading every page's folded text: what the indexed search is held to.
    std::vector<QVHelpFileEntry> scanMatches(const std::string& term) const;
    void showMatches(const std::vector<QVHelpFileEntry>& matches);
    // The results page for these matches from the book's template; none without a template.
    std::optional<std::string> resultsPage(const std::vector<QVHelpFileEntry>& matches);
    void loadSearchResultsTemplate();
    std::string loadSearchResultsIconPath() const;
    void performWebSearch();
    // One web-search service by engine name ("Google"...); true when it opened.
    bool performSearch(std::string_view engine, const std::string& query);
    const std::optional<std::string>& searchResultsTemplate() const { return mySearchResultsTemplate; }
    const std::string& currentSearch() const { return myCurrentSearch; }
    // The Help menu's search: every match (the limit is not applied), an entry's title, and
    // showing an entry.
    void searchForItemsWithSearchString(const std::string& searchString, std::int64_t resultLimit,
                                        const std::function<void(const std::vector<QVHelpFileEntry>&)>& handler);
    std::vector<std::string> localizedTitlesForItem(const QVHelpFileEntry& item) const;
    void performActionForItem(const QVHelpFileEntry& item);

    // --- Window, toolbar, sharing and the image preview.
    void setup();
    std::shared_ptr<qv::ui::ToolbarItem> itemForItemIdentifier(qv::ui::Toolbar& toolbar, const std::string& identifier,
                                                               bool willBeInsertedIntoToolbar) override;
    std::vector<std::string> defaultItemIdentifiers(qv::ui::Toolbar& toolbar) override;
    std::vector<std::string> allowedItemIdentifiers(qv::ui::Toolbar& toolbar) override;
    bool canShare() const;
    static std::vector<std::string> keyPathsForValuesAffectingCanShare() { return {"historyIndex"}; }
    void shareHelp(qv::ui::Control& sender);
    // The services offered for sharing, in order, without those the desktop lacks.
    std::vector<std::string> sharingServicesForItems(const std::vector<qv::foundation::URL>& items) const;
    // Performs a chosen service on the items; true when it was handed over.
    bool sharingServicePickerDidChooseSharingService(const std::string& service,
                                                     const std::vector<qv::foundation::URL>& items);
    qv::ui::Rect sharingServiceSourceFrameOnScreen() const;
    std::optional<qv::ui::Image> sharingServiceTransitionImage() const;
    void showPreview(const std::string& name);
    void showPreviewWindow();

    bool showShareButton() const { return myShowShareButton; }
    void setShowShareButton(bool show) { myShowShareButton = show; }
    const std::shared_ptr<qv::ui::Panel>& window() const { return myWindow; }
    const std::shared_ptr<qv::ui::Toolbar>& toolbar() const { return myToolbar; }
    const std::shared_ptr<qv::ui::View>& navigationToolbarItemView() const { return myNavigationToolbarItemView; }
    const std::shared_ptr<qv::ui::Button>& goBackButton() const { return myGoBackButton; }
    const std::shared_ptr<qv::ui::Button>& goForwardButton() const { return myGoForwardButton; }
    const std::shared_ptr<qv::ui::View>& homeToolbarItemView() const { return myHomeToolbarItemView; }
    const std::shared_ptr<qv::ui::Button>& homeButton() const { return myHomeButton; }
    const std::shared_ptr<qv::ui::View>& fontSizeToolbarItemView() const { return myFontSizeToolbarItemView; }
    const std::shared_ptr<qv::ui::PopUpButton>& fontSizeButton() const { return myFontSizeButton; }
    const std::shared_ptr<qv::ui::View>& shareToolbarItemView() const { return myShareToolbarItemView; }
    const std::shared_ptr<qv::ui::Button>& shareButton() const { return myShareButton; }
    const std::shared_ptr<qv::ui::View>& searchToolbarItemView() const { return mySearchToolbarItemView; }
    const std::shared_ptr<qv::ui::SearchField>& searchField() const { return mySearchField; }
    const std::shared_ptr<QVHelpWebView>& webview() const { return myWebView; }
    const std::shared_ptr<PreviewWindow>& previewWindow() const { return myPreviewWindow; }
    const std::shared_ptr<qv::ui::ImageView>& previewImageView() const { return myPreviewImageView; }

    // Where outside links, web searches and e-mail go (GIO's default handlers unless set).
    const std::shared_ptr<QVHelpDesktop>& desktop() const { return myDesktop; }
    void setDesktop(std::shared_ptr<QVHelpDesktop> desktop) { myDesktop = std::move(desktop); }

    const qv::foundation::KeyValueProperties& keyValueProperties() const override;

    QVHelpManager();  // use init()

private:
    std::shared_ptr<qv::foundation::UserDefaults> userDefaults() const;
    void setHistoryIndex(std::uint64_t index);
    void setCanGoBack(bool can);
    void setCanGoForward(bool can);
    void setFontSize(std::int32_t size, std::string_view script);
    // The search term of a search URL; none for any other URL. No effects.
    std::optional<std::string> searchTermOfURL(const qv::foundation::URL& url) const;
    // One page as the first reading made it: its text (none when unreadable) and folded text.
    struct PageRead {
        std::optional<std::string> text;  // read now
        std::string folded;
        std::string_view keptText, keptFolded;  // or kept from the last run
        qv::core::FileIdentity identity;
        bool fromCache = false;
        bool hasText() const { return fromCache || text.has_value(); }
        std::string_view textView() const { return fromCache ? keptText : std::string_view(*text); }
        std::string_view foldedView() const { return fromCache ? keptFolded : std::string_view(folded); }
    };
    struct BookRead {
        std::map<std::string, PageRead, std::less<>> pages;
        std::shared_ptr<const IndexCacheFile> file;  // what kept views point into
        std::shared_ptr<const KeptIndex> kept;
        std::string key;
        std::size_t keptPages = 0;  // pages taken from the kept file
    };
    // Every page the blocks name, read on as many threads as there are cores to run on.
    BookRead readPages(const std::vector<FileIndexBlock>& blocks) const;
    // The folded copy of the table's texts and its signatures: kept ones, used in place, when
    // the book is unchanged; else built from the pages read (folded here where not read), and
    // kept for the next run.
    void buildFoldedTexts(const BookRead& read);
    std::vector<QVHelpFileEntry> scanFolded(const std::string& folded) const;
    std::shared_ptr<qv::ui::ToolbarItem> makeItem(const std::string& identifier, const std::string& labelKey,
                                                  std::shared_ptr<qv::ui::View> view) const;
    std::shared_ptr<qv::ui::ToolbarItem> createNavigationToolbar(const std::string& identifier);
    std::shared_ptr<qv::ui::ToolbarItem> createHomeToolbar(const std::string& identifier);
    std::shared_ptr<qv::ui::ToolbarItem> createFontSizeToolbar(const std::string& identifier);
    std::shared_ptr<qv::ui::ToolbarItem> createShareToolbar(const std::string& identifier);
    std::shared_ptr<qv::ui::ToolbarItem> createSearchToolbar(const std::string& identifier);
    void bindEnabled(qv::ui::Control& control, const std::string& key);

    std::shared_ptr<qv::ui::Panel> myWindow;
    std::shared_ptr<qv::ui::Toolbar> myToolbar;
    std::shared_ptr<qv::ui::View> myNavigationToolbarItemView;
    std::shared_ptr<qv::ui::Button> myGoBackButton;
    std::shared_ptr<qv::ui::Button> myGoForwardButton;
    std::shared_ptr<qv::ui::View> myHomeToolbarItemView;
    std::shared_ptr<qv::ui::Button> myHomeButton;
    std::shared_ptr<qv::ui::View> myFontSizeToolbarItemView;
    std::shared_ptr<qv::ui::PopUpButton> myFontSizeButton;
    std::shared_ptr<qv::ui::View> myShareToolbarItemView;
    std::shared_ptr<qv::ui::Button> myShareButton;
    std::shared_ptr<qv::ui::View> mySearchToolbarItemView;
    std::shared_ptr<qv::ui::SearchField> mySearchField;
    std::optional<std::string> mySearchResultsTemplate;
    std::string myCurrentSearch;
    bool myCanGoBack = false;
    bool myCanGoForward = false;
    std::vector<qv::foundation::URL> myHistory;
    std::uint64_t myHistoryIndex = 0;
    bool myShowShareButton = false;
    std::shared_ptr<QVHelpWebView> myWebView;
    std::optional<std::string> myBasePath;
    // The language and shared folders, opened once: everything the viewer reads lies beneath.
    std::shared_ptr<const BookFolder> myLanguageFolder;
    std::shared_ptr<const BookFolder> mySharedFolder;
    std::optional<qv::core::Value> myHelpIndex;
    QVHelpFileTable myHelpFiles;
    std::shared_ptr<QVHelpDelegate> myDelegate;
    std::int32_t myFontSize = 0;
    std::shared_ptr<PreviewWindow> myPreviewWindow;
    std::shared_ptr<qv::ui::ImageView> myPreviewImageView;
    std::shared_ptr<QVHelpDesktop> myDesktop;

    // The page texts folded for search, one after another with a NUL between pages, and where
    // each page's text starts.
    std::string myFoldedStorage;
    std::string_view myFoldedTexts;  // myFoldedStorage or the kept file's folded texts
    std::shared_ptr<const IndexCacheFile> myKeptFile;
    std::vector<std::pair<std::size_t, QVHelpFileEntry>> myFoldedStarts;
    // Which pages may hold a term, checked before the texts are.
    std::shared_ptr<const TrigramSignatures> mySignatures;
};

// The most recently initialised manager.
QVHELP_EXPORT extern std::shared_ptr<QVHelpManager> ourHelp;

}  // namespace qv::help
