// The help book on disk: where the language folder is, the anchor index in every encoding, the
// Info.plist keys, and the shared manager.
#include "HelpFixture.h"
#include "testsupport/RunProgram.h"

#include <QVHelp/QVHelpVersion.h>

#include <qv/core/Bundle.h>

#include <cstring>

namespace qv::help::test {
namespace {

using BookTest = HelpTest;

// Both lookups depend on SetUp: the expected folder is the en.lproj it created, and HPDBookTitle
// stands in the book's Info.plist but not in the application's, so finding it shows which of the
// two dictionaries is read. A key that is in neither gives no value.
TEST_F(BookTest, LanguageFolderAndInfoKeys) {
    const auto manager = makeManager();
    ASSERT_TRUE(manager->basePath());
    EXPECT_EQ(*manager->basePath(), myLanguageFolder);
    const auto title = manager->helpBundleDictionaryValue("HPDBookTitle");
    ASSERT_TRUE(title && title->string());
    EXPECT_EQ(*title->string(), "Test Help");
    EXPECT_FALSE(manager->helpBundleDictionaryValue("NoSuchKey"));
}

TEST_F(BookTest, AnchorIndexInEveryEncoding) {
    // The length is passed because the data contains zero bytes, and a string built from the bare
    // pointer would end at the first of them. It has to change together with the bytes.
    const std::string binary(
        "\x62\x70\x6c\x69\x73\x74\x30\x30\xd1\x01\x02\x57\x69\x6e\x73\x74\x61\x6c\x6c\xa1\x03\x5f\x10\x12\x70\x61\x67"
        "\x65\x73\x2f\x73\x63\x61\x6e\x6e\x65\x72\x2e\x68\x74\x6d\x6c\x08\x0b\x13\x15\x00\x00\x00\x00\x00\x00\x01\x01"
        "\x00\x00\x00\x00\x00\x00\x00\x04\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x2a",
        78);
    const struct {
        const char* name;
        std::string bytes;
        bool readable;
    } cases[] = {
        {"XML",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>install</key><array><string>pages/scanner.html"
         "</string></array></dict></plist>",
         true},
        {"binary", binary, true},
        {"old text form", "{ install = (\"pages/scanner.html\"); }", true},
        {"zero bytes", "", false},
        {"no property list", "<?xml version=\"1.0\"?><plist><dict><key>install", false},
    };
    for (const auto& c : cases) {
        // The fixture's book names this file under QVHelpHelpIndex. Each round overwrites it and
        // then makes a new manager, so no case sees the index of the one before.
        writePage("anchors.plist", c.bytes);
        const auto manager = makeManager();
        // An unreadable index is no value at all, not an empty one. The assertion also ends the
        // test before the lines below could dereference a missing index.
        ASSERT_EQ(manager->helpIndex().has_value(), c.readable) << c.name;
        if (!c.readable) continue;
        const auto* pages = manager->helpIndex()->find("install");
        // Tested from the outside in: the key, its first array element, then that element as a
        // string, since each step dereferences the one before.
        ASSERT_TRUE(pages && pages->at(0) && pages->at(0)->string()) << c.name;
        EXPECT_EQ(*pages->at(0)->string(), "pages/scanner.html") << c.name;
    }
}

TEST_F(BookTest, WithoutHelpBookTheManagerStillStarts) {
    myDirectory.write("Bare/Contents/Info.plist",
                      "<plist version=\"1.0\"><dict><key>CFBundleName</key><string>Bare</string></dict></plist>");
    // Replaces the bundle that SetUp installed, and must come before makeManager. The new
    // Info.plist has no help book keys, so each query below has to answer with nothing.
    qv::core::Bundle::setMainBundle(qv::core::Bundle::bundleWithPath(myDirectory / "Bare"));
    const auto manager = makeManager();
    EXPECT_FALSE(manager->basePath());
    EXPECT_FALSE(manager->helpIndex());
    EXPECT_TRUE(manager->helpFiles().empty());
    EXPECT_TRUE(manager->findMatches("anything").empty());
    // The last component has the form of a search, but without a book it does not count as one.
    EXPECT_FALSE(manager->isSearchURL(*qv::foundation::URL::URLWithString("file:///search-x")));
}

TEST_F(BookTest, SharedManagerIsTheLastOneMade) {
    ourHelp.reset();
    EXPECT_EQ(QVHelpManager::sharedHelpManager(), nullptr);
    const auto first = QVHelpManager::init();
    EXPECT_EQ(QVHelpManager::sharedHelpManager(), first);
    // The first manager is still held here, so the shared one changes because of the second init
    // and not because the first went away.
    const auto second = QVHelpManager::init();
    EXPECT_EQ(QVHelpManager::sharedHelpManager(), second);
}

// The version symbols and the shared manager reach the application from the library itself
// (this program links it like one), and the library does not bring the kit along.
TEST(HelpLibrary, ExportsItsVersionAndStandsWithoutTheKit) {
    EXPECT_GT(QVHelpVersionNumber, 0.0);
    EXPECT_NE(std::strstr(reinterpret_cast<const char*>(QVHelpVersionString), "QVHelp"), nullptr);
    const auto needed = qv::testsupport::runProgram({QVHELP_READELF, "-d", QVHELP_LIBRARY});
    // Checked first because a failed run with no output would pass the libQVKit test below. In the
    // dynamic section that readelf prints, the needed libraries are listed by name.
    ASSERT_EQ(needed.exitStatus, 0);
    EXPECT_NE(needed.standardOutput.find("libQVWeb.so"), std::string::npos);
    EXPECT_EQ(needed.standardOutput.find("libQVKit"), std::string::npos);
}

}  // namespace
}  // namespace qv::help::test
