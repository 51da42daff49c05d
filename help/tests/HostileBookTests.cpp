// Help books that try to make the viewer read, show or open what lies outside them: a FIFO, links
// out of the language and shared folders, index lines and search terms that climb out, and
// file links to the rest of the system. Each book is built in the test's own folder.
#include <qv/ui/HeadlessDriver.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>

#include "BookFiles.h"
#include "HelpFixture.h"

namespace qv::help::test {
namespace {

// Adds a page and a picture outside the book, whose contents differ from those inside, so that a
// test can tell from the text or the pixels which file was read.
class HostileBookTest : public HelpTest {
protected:
    // The base fixture runs first because the paths and the book folder used here come from it.
    void SetUp() override {
        HelpTest::SetUp();
        // What nothing of the book may reach: a page and a picture beside the book.
        myDirectory.write("outside/secret.html", "<p>root secret</p>");
        // Four pixels of four bytes make the 16 bytes, all 50. The preview test paints its inside
        // picture with 200, so the red channel tells the two apart.
        ASSERT_TRUE(qv::ui::Image::fromPixels(2, 2, std::vector<std::uint8_t>(16, 50))
                        .writePNG(myDirectory / "outside/secret.png"));
        writePage("inside.html", "<p>inside words</p>");
    }
    // The link's place is given from Test.help, not from the language folder. The target is stored
    // as written, so a relative one is resolved from the folder holding the link.
    void link(const std::string& target, std::string_view relative) const {
        ASSERT_EQ(::symlink(target.c_str(), book(relative).c_str()), 0) << relative;
    }
    std::string outside(std::string_view name) const { return myDirectory / ("outside/" + std::string(name)); }
    // The file index, each line a page with a title and description of its own.
    void writeIndex(const std::vector<std::string>& pages) const {
        // One page becomes four lines: {"inside.html"} gives "Title: T", "Descr: D", "inside.html"
        // and an empty line that ends the record.
        std::string index;
        for (const auto& line : pages) index += "Title: T\nDescr: D\n" + line + "\n\n";
        myDirectory.write("App/Contents/Resources/Test.help/Contents/Resources/en.lproj/files.txt", index);
    }
    // Cuts the language folder off each path but keeps the slash, giving "/inside.html". The order
    // is that of the manager's table, not of the index.
    std::vector<std::string> indexedPages() const {
        std::vector<std::string> pages;
        for (const auto& [path, entry] : myManager->helpFiles()) pages.push_back(path.substr(myLanguageFolder.size()));
        return pages;
    }
};

TEST_F(HostileBookTest, OnlyRegularFilesInsideTheLanguageFolderArePages) {
    // The language folder lies seven levels below the test's own folder, so this climbs well past
    // it; further steps up at the root stay at the root.
    const std::string climb = "../../../../../../../../../../../..";
    link(outside("secret.html"), "Contents/Resources/en.lproj/absolute-link.html");
    link("../../../../../outside/secret.html", "Contents/Resources/en.lproj/relative-link.html");
    link(myDirectory / "outside", "Contents/Resources/en.lproj/folder-link");
    link("inside.html", "Contents/Resources/en.lproj/inner-link.html");
    writePage("shrd-copy/x.html", "<p>x</p>");
    writeIndex({climb + "/etc/passwd", climb + outside("secret.html"), "/etc/passwd", outside("secret.html"),
                "absolute-link.html", "relative-link.html", "folder-link/secret.html",
                "../../../../../outside/secret.html", "inside.html", "inner-link.html", "sub/../inside.html"});
    makeManager();
    // Of the eleven index lines two pages remain. The link that stays inside the folder is a page
    // under its own name, while "sub/../inside.html" adds no entry of its own.
    EXPECT_EQ(indexedPages(), (std::vector<std::string>{"/inner-link.html", "/inside.html"}));
    // Both words stand in the outside page, and "root" would also turn up if the system's password
    // file had been read.
    for (const char* term : {"root", "secret"}) EXPECT_TRUE(myManager->findMatches(term).empty()) << term;
    // Two matches, because the inner link is searched as a page of its own with the text of its
    // target.
    EXPECT_EQ(myManager->findMatches("inside").size(), 2u);
    // Reading by path goes round the index, so the folder limit has to hold here as well, for an
    // absolute path and for one that climbs.
    EXPECT_FALSE(myManager->readSearchText(outside("secret.html")));
    EXPECT_FALSE(myManager->readSearchText(page("../../../../../outside/secret.html")));
}

TEST_F(HostileBookTest, AFifoNamedByTheIndexDoesNotHoldTheStart) {
    ASSERT_EQ(::mkfifo(page("fifo.html").c_str(), 0600), 0);
    writeIndex({"fifo.html", "inside.html"});
    // Started on another thread so that a blocked start fails the test instead of hanging it;
    // a writer then lets it go.
    auto starting = std::async(std::launch::async, [this] { return QVHelpManager::init(); });
    // Opening a FIFO for reading normally blocks until a writer comes, so a start that opened it
    // that way would still be waiting after five seconds.
    const bool ready = starting.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    if (!ready) {
        // Opening for writing without blocking fails at once when no reader waits, so the rescue
        // cannot hang either. If a reader is waiting, the open releases it and the close gives it
        // end of file.
        const int writer = ::open(page("fifo.html").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) ::close(writer);
    }
    // The result is taken even after a timeout, since the future of std::async would wait for its
    // thread on destruction anyway. Storing the manager lets the checks below and TearDown use it.
    myManager = starting.get();
    EXPECT_TRUE(ready) << "the start waited on the FIFO";
    EXPECT_EQ(indexedPages(), (std::vector<std::string>{"/inside.html"}));
}

// A later start takes a page from the kept file by its identity alone; the page must still be
// a regular file reached through no link out of the folder. The pages moved out keep their
// inode, size and times, so a look that followed the links would find them unchanged.
TEST_F(HostileBookTest, ALaterStartTakesNoKeptPageThatNowLiesBehindALinkOut) {
    writePage("moved.html", "<p>moved words</p>");
    writePage("sub/deep.html", "<p>deep words</p>");
    writePage("fifo.html", "<p>fifo words</p>");
    writePage("target.html", "<p>target words</p>");
    writeIndex({"inside.html", "moved.html", "sub/deep.html", "fifo.html", "target.html", "inner.html"});
    link("target.html", "Contents/Resources/en.lproj/inner.html");
    makeManager();
    // All six pages must have been taken in the first time; otherwise their absence after the
    // second start would prove nothing.
    ASSERT_EQ(indexedPages(), (std::vector<std::string>{"/fifo.html", "/inner.html", "/inside.html", "/moved.html",
                                                         "/sub/deep.html", "/target.html"}));
    std::filesystem::rename(page("moved.html"), outside("moved.html"));
    link(outside("moved.html"), "Contents/Resources/en.lproj/moved.html");
    // Here the link replaces a folder in the middle of the path: sub/deep.html itself is still a
    // regular file, so checking only the last component would miss it.
    std::filesystem::rename(page("sub"), outside("sub"));
    link(outside("sub"), "Contents/Resources/en.lproj/sub");
    ASSERT_EQ(::unlink(page("fifo.html").c_str()), 0);
    ASSERT_EQ(::mkfifo(page("fifo.html").c_str(), 0600), 0);
    // The cache folder is untouched since the first manager, so this start finds the file kept by
    // it.
    makeManager();
    EXPECT_EQ(indexedPages(), (std::vector<std::string>{"/inner.html", "/inside.html", "/target.html"}));
    for (const char* term : {"moved", "deep", "fifo"}) EXPECT_TRUE(myManager->findMatches(term).empty()) << term;
    // The page and the inner link to it both still count: a link is no reason to drop a page as
    // long as it stays inside the folder.
    EXPECT_EQ(myManager->findMatches("target words").size(), 2u);
}

// What the book's folder says a name is, against the kernel's own resolution beneath it.
TEST_F(HostileBookTest, AFolderIdentifiesNamesAsResolvingBeneathItDoes) {
    writePage("sub/deep.html", "<p>deep</p>");
    link("inside.html", "Contents/Resources/en.lproj/inner.html");
    link("sub", "Contents/Resources/en.lproj/inner-folder");
    link(outside("secret.html"), "Contents/Resources/en.lproj/out.html");
    link(myDirectory / "outside", "Contents/Resources/en.lproj/out-folder");
    link("missing.html", "Contents/Resources/en.lproj/dangling.html");
    ASSERT_EQ(::mkfifo(page("fifo.html").c_str(), 0600), 0);
    // Both sides start from the same folder, one through BookFolder and the other through an open
    // descriptor, so any difference comes from how the name is resolved.
    const BookFolder folder(myLanguageFolder);
    const auto root = qv::core::openFolder(myLanguageFolder);
    ASSERT_TRUE(root);
    // The names cover odd spellings, links that stay inside, leave or dangle, a file used as a
    // folder, and a path that steps out and comes back. No outcome is written down for any of
    // them; the two sides only have to agree.
    for (const char* name : {"inside.html", "sub/deep.html", "sub", "./inside.html", "sub//deep.html", "sub/",
                             "inner.html", "inner-folder/deep.html", "out.html", "out-folder/secret.html",
                             "dangling.html", "fifo.html", "missing.html", "nowhere/deep.html",
                             "inside.html/deep.html", "../en.lproj/inside.html", "/etc/passwd"}) {
        SCOPED_TRACE(name);
        const auto ours = folder.identify(name);
        const auto kernel = qv::core::identifyBeneath(root->get(), name);
        // Must stop the test on a mismatch, because the branches below read the value or the error
        // of both results on the strength of this check.
        ASSERT_EQ(ours.has_value(), kernel.has_value());
        if (ours) {
            EXPECT_EQ(*ours, *kernel);
        } else {
            // Comparing the codes, not just the failure, keeps a missing name distinct from one
            // refused for another reason.
            EXPECT_EQ(ours.error().code(), kernel.error().code());
        }
    }
}

TEST_F(HostileBookTest, PreviewShowsOnlyPicturesInsideTheSharedFolder) {
    ASSERT_TRUE(qv::ui::Image::fromPixels(2, 2, std::vector<std::uint8_t>(16, 200))
                    .writePNG(book("Contents/Resources/shrd/inside.png")));
    link(outside("secret.png"), "Contents/Resources/shrd/absolute.png");
    link("../../../../../outside/secret.png", "Contents/Resources/shrd/relative.png");
    link(myDirectory / "outside", "Contents/Resources/shrd/folder");
    link("inside.png", "Contents/Resources/shrd/inner.png");
    // A FIFO with a picture's name: the preview must turn it down by file type, as the name alone
    // gives nothing away.
    ASSERT_EQ(::mkfifo(book("Contents/Resources/shrd/fifo.png").c_str(), 0600), 0);
    makeManager();
    const struct {
        const char* name;
        bool shown;
    } cases[] = {
        {"inside.png", true},     {"inner.png", true},    {"absolute.png", false},
        {"relative.png", false},  {"folder/secret.png", false}, {"fifo.png", false},
    };
    // One manager serves all cases, and the refused names follow two that are shown. A picture
    // left over from "inner.png" would therefore fail the check for "absolute.png".
    for (const auto& c : cases) {
        myManager->showPreview(c.name);
        const auto& image = myManager->previewImageView()->image();
        EXPECT_EQ(image.has_value(), c.shown) << c.name;
        // 200 is the inside picture's value and 50 the outside one's, so this shows which file was
        // drawn, also when it was reached through the inner link.
        if (image) EXPECT_EQ(image->pixelAt(0, 0).red, 200) << c.name;
    }
}

TEST_F(HostileBookTest, ASearchTermNeverBecomesAPath) {
    writeIndex({"inside.html"});
    // The first page is shown and reported as loaded before any search, so the requests counted
    // below come from the searches.
    makeShownManager();
    finishLoad();
    // The terms hold plain slashes, slashes already percent-encoded, and a lone percent sign that
    // is not a valid escape.
    for (const std::string term : {"x/../../../../../../etc/passwd", "../../../../../../../etc/passwd",
                                   "%2F..%2F..%2Fetc%2Fpasswd", "a/b", "100%"}) {
        SCOPED_TRACE(term);
        // Counted afresh for each term, since the engine's record keeps growing; every search must
        // add exactly one request.
        const auto loads = modern().callsNamed("loadRequest").size();
        qv::ui::HeadlessDriver::commitSearch(*myManager->searchField(), term);
        ASSERT_EQ(modern().callsNamed("loadRequest").size(), loads + 1);
        const auto url = modern().callsNamed("loadRequest").back().arguments.at(0);
        // The term may only follow "search-" in a name directly under the language folder, so its
        // own ".." steps never start a path.
        EXPECT_TRUE(url.starts_with(fileURL("search-").absoluteString())) << url;
        // The engine asks about what it was told to load: a search, so it loads the results.
        EXPECT_FALSE(navigate(url));
        // The term must come back from the URL unchanged: "%2F" is not turned into a slash, and
        // "100%" survives although its percent sign starts no escape.
        EXPECT_EQ(myManager->currentSearch(), term);
        EXPECT_NE(lastHTML().find("(no results)"), std::string::npos);
        EXPECT_TRUE(myDesktop->myOpened.empty());
        // An entry without a file path becomes "" and fails the check too, so every history entry
        // has to lie in the language folder.
        for (const auto& entry : myManager->history()) {
            EXPECT_TRUE(entry.filePath().value_or("").starts_with(myLanguageFolder + "/")) << entry.absoluteString();
        }
    }
}

TEST_F(HostileBookTest, FileLinksOutOfTheBookAreOutsideLinks) {
    link(outside("secret.html"), "Contents/Resources/en.lproj/absolute-link.html");
    link(myDirectory / "outside", "Contents/Resources/en.lproj/folder-link");
    ASSERT_EQ(::mkfifo(page("fifo.html").c_str(), 0600), 0);
    makeShownManager();
    const auto in = [this](std::string_view name) { return fileURL(name).absoluteString(); };
    // What counts is where a link leads, not whether something is there: "missing.html" and the
    // shared style.css are never written, yet both stay inside. The FIFO lies in the folder but is
    // treated as outside because it is no regular file.
    const struct {
        std::string url;
        bool staysInside;
    } cases[] = {
        {"file:///etc/passwd", false},
        {qv::foundation::URL::fileURLWithPath(outside("secret.html")).absoluteString(), false},
        {in("absolute-link.html"), false},
        {in("folder-link/secret.html"), false},
        {in("fifo.html"), false},
        {"file://" + myLanguageFolder + "/../../../../../outside/secret.html", false},
        {"file://" + myLanguageFolder + "/search/../../../../../../../etc/passwd", false},
        {in("inside.html"), true},
        {in("inside.html") + "#part", true},
        {in("missing.html"), true},
        {qv::foundation::URL::fileURLWithPath(book("Contents/Resources/shrd/style.css")).absoluteString(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Emptied for each case so that exactly one opened URL can be expected. The history cannot
        // be emptied the same way here and is compared with its earlier length.
        myDesktop->myOpened.clear();
        const auto historyBefore = myManager->history().size();
        // A link that stays inside is allowed, adds one history entry and leaves the desktop
        // alone. A link that leads out is denied in the viewer, handed to the desktop once and
        // kept out of the history.
        EXPECT_EQ(navigate(c.url), c.staysInside);
        if (c.staysInside) {
            EXPECT_TRUE(myDesktop->myOpened.empty());
            EXPECT_EQ(myManager->history().size(), historyBefore + 1);
        } else {
            EXPECT_EQ(myDesktop->myOpened.size(), 1u);
            EXPECT_EQ(myManager->history().size(), historyBefore);
        }
    }
}

}  // namespace
}  // namespace qv::help::test
