// The debugging copies of a page: what they hold, and what they refuse to touch.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "WebViewFixture.h"
#include "testsupport/Files.h"

namespace qv::kit::test {
namespace {

using qv::testsupport::bytesOf;
using qv::testsupport::readFile;

// lstat reports on a link itself and not on its target. The mask drops the file type and keeps the
// permission bits; a failed call gives 0, which cannot match the modes expected below.
unsigned modeOf(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

TEST_F(WebViewTest, ADebugLoadCopiesThePageAndItsResourcesReferringToEachOtherRelatively) {
    auto view = makeView();
    // Debugging, the appearance and the resources must all be in place before load, because that
    // call writes the copies.
    view->setDebug(true);
    view->setAppearance("Aqua");
    view->dataSource()->addResource(bytesOf("<head><body>sub"), "/sub/page", "text/html");
    view->dataSource()->addResource(bytesOf("plain"), "/sub/notes", "text/plain");
    view->load(bytesOf("<head><body>"));

    const std::string dump = view->dumpDirectory();
    const std::string index = readFile(dump + "/index.html");
    // A browser opening the copy cannot resolve the view's own scheme, so those addresses must
    // have become relative ones.
    EXPECT_EQ(index.find("qvtp://"), std::string::npos);
    EXPECT_NE(index.find("<link href=\"css/USStyles.css\""), std::string::npos);
    EXPECT_NE(index.find("<script src=\"scripts/QVWebView.js\">"), std::string::npos);
    // An HTML resource is treated like the main page: its body gets the class, and the file gains
    // the .html ending that "/sub/page" lacks. The plain text keeps its name and content.
    EXPECT_NE(readFile(dump + "/sub/page.html").find("<body class=\"AquaActive\">sub"), std::string::npos);
    EXPECT_EQ(readFile(dump + "/sub/notes"), "plain");
    // The copy must hold exactly the bytes the data source serves for this path.
    EXPECT_EQ(readFile(dump + "/css/USStyles.css"),
              std::string(view->dataSource()->resourceForPath("/css/USStyles.css")->data().begin(),
                          view->dataSource()->resourceForPath("/css/USStyles.css")->data().end()));
    EXPECT_NE(readFile(dump + "/scripts/QVWebViewInitializeBindings.js").find("QVWebViewLoad();"), std::string::npos);
    // Only the user may read them.
    EXPECT_EQ(modeOf(dump + "/index.html"), 0600u);
    // A directory also needs the execute bit to be entered, hence 0700 where files have 0600.
    EXPECT_EQ(modeOf(dump + "/css"), 0700u);
    EXPECT_EQ(modeOf(dump + "/sub/notes"), 0600u);
}

TEST_F(WebViewTest, TheDumpFollowsNoLinkAndLeavesNoDirectory) {
    auto view = makeView();
    const std::string dump = view->dumpDirectory();
    const std::string outside = myDirectory.makeDirectory("outside");
    // Links planted in the shared directory beforehand, and a second name of a file elsewhere.
    ASSERT_EQ(::symlink(outside.c_str(), (dump + "/scripts").c_str()), 0);
    const std::string victim = myDirectory.write("victim.html", "keep");
    ASSERT_EQ(::symlink(victim.c_str(), (dump + "/index.html").c_str()), 0);
    // A hard link is an ordinary file to lstat, so it cannot be recognised as a link. Writing into
    // it in place would change linked.txt as well.
    const std::string linked = myDirectory.write("linked.txt", "keep too");
    myDirectory.makeDirectory("dump/hard");
    ASSERT_EQ(::link(linked.c_str(), (dump + "/hard/file").c_str()), 0);

    // A directory someone else made there (only root can stage one).
    const bool asRoot = ::geteuid() == 0;
    // Changing a file's owner needs root, so this part and its checks are left out for other
    // users.
    if (asRoot) {
        ASSERT_EQ(::chown(myDirectory.makeDirectory("dump/foreign").c_str(), 65534, 65534), 0);
        view->dataSource()->addResource(bytesOf("into foreign"), "/foreign/file.txt", "text/plain");
    }
    // The dump directory lies directly in the test's own directory, so this path would end at
    // escape.txt beside it. The next one climbs out of "sub" and then out of the dump, to deep.txt
    // in the same place.
    view->dataSource()->addResource(bytesOf("escape"), "/../escape.txt", "text/plain");
    view->dataSource()->addResource(bytesOf("deep escape"), "/sub/../../deep.txt", "text/plain");
    view->dataSource()->addResource(bytesOf("replaced"), "/hard/file", "text/plain");
    view->setDebug(true);
    // Drops earlier messages so that the text examined below comes from this load alone.
    takeLog();
    view->load(bytesOf("<head>"));

    const std::string log = takeLog();
    EXPECT_NE(log.find("Failed to dump /../escape.txt to " + dump + "/../escape.txt"), std::string::npos) << log;
    EXPECT_NE(log.find("Failed to dump /sub/../../deep.txt to "), std::string::npos) << log;
    // "scripts" is a link to a directory, so the script behind it is refused even though its own
    // name is harmless.
    EXPECT_NE(log.find("Failed to dump /scripts/QVWebView.js to "), std::string::npos) << log;
    if (asRoot) {
        EXPECT_NE(log.find("Failed to dump /foreign/file.txt to "), std::string::npos) << log;
        EXPECT_FALSE(std::filesystem::exists(myDirectory / "dump/foreign/file.txt"));
    }
    // The log only shows that a failure was reported; these checks show that nothing was written
    // outside the dump and that the linked files kept their content.
    EXPECT_FALSE(std::filesystem::exists(myDirectory / "escape.txt"));
    EXPECT_FALSE(std::filesystem::exists(myDirectory / "deep.txt"));
    EXPECT_TRUE(std::filesystem::is_empty(outside));
    EXPECT_EQ(readFile(victim), "keep");
    EXPECT_EQ(readFile(linked), "keep too");
    // What is not behind a link is still written.
    EXPECT_NE(readFile(dump + "/css/USStyles.css").find("rgba("), std::string::npos);
}

}  // namespace
}  // namespace qv::kit::test
