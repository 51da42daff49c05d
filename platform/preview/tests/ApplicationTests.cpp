/*
 * Tests bundle string lookup, the main bundle of a program that is not in a bundle, and file
 * icons. The string tests install a catalog in a temporary folder and compare each lookup with the
 * catalog's text or the fallback. The locale variables are set through scoped objects before the
 * bundle is created, so the lookup runs under them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "qv/core/Bundle.h"
#include "qv/previewservice/Application.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/TempDirectory.h"

namespace qv::previewservice {
namespace {

using qv::testsupport::ScopedEnvironment;

// A bundle with the German catalog, the way a host's string table is installed.
class StringTableTest : public ::testing::Test {
protected:
    // copy_file throws when the catalog cannot be copied, so a broken set-up fails the test
    // instead of looking like a missing translation.
    static std::shared_ptr<core::Bundle> germanBundle(const qv::testsupport::TempDirectory& folder) {
        const std::filesystem::path catalogs = folder / "Contents/Resources/locale/de/LC_MESSAGES";
        std::filesystem::create_directories(catalogs);
        std::filesystem::copy_file(QV_TEST_CATALOG, catalogs / "Localizable.mo");
        return core::Bundle::bundleWithPath(folder.path());
    }
    // Both variables outrank LANG, so they are cleared to let each case's LANG decide.
    ScopedEnvironment myAll{"LC_ALL", nullptr};
    ScopedEnvironment myMessages{"LC_MESSAGES", nullptr};
};

// gettext's rule: LANGUAGE lists languages only while a locale other than C is set.
TEST_F(StringTableTest, LooksUpTheUsersLanguageAndFallsBackToTheKey) {
    // The catalog translates the key "en" to "de", so a result of "en" means that no translation
    // was found.
    const struct {
        const char* language;
        const char* lang;
        const char* key;
        const char* value;
        const char* expected;
    } cases[] = {
        {"de", "en_US.UTF-8", "en", "", "de"},
        {"fr:de_AT", "en_US.UTF-8", "Report", "", "Bericht"},  // falls through to the bare language
        {nullptr, "de_DE.UTF-8", "en", "", "de"},
        {"de", "en_US.UTF-8", "missing", "", "missing"},
        {"de", "en_US.UTF-8", "missing", "fallback", "fallback"},
        {nullptr, "C", "en", "", "en"},
        {"de", nullptr, "en", "", "en"},  // no locale: LANGUAGE does not count
        {"de", "C", "en", "", "en"},
        {"../../../../de", "en_US.UTF-8", "en", "", "en"},
    };
    for (const auto& c : cases) {
        ScopedEnvironment language("LANGUAGE", c.language);
        ScopedEnvironment lang("LANG", c.lang);
        // A bundle loads a table once; each case gets a bundle of its own.
        qv::testsupport::TempDirectory folder;
        EXPECT_EQ(germanBundle(folder)->localizedString(c.key, c.value), c.expected)
            << (c.language ? c.language : "") << " " << (c.lang ? c.lang : "") << " " << c.key;
    }
}

TEST_F(StringTableTest, OtherTablesAndDamagedCatalogsGiveTheKey) {
    ScopedEnvironment language("LANGUAGE", "de");
    ScopedEnvironment lang("LANG", "de_DE.UTF-8");
    qv::testsupport::TempDirectory folder;
    const auto bundle = germanBundle(folder);
    // The default table has this key, so getting it back shows that the named table was asked
    // instead.
    EXPECT_EQ(bundle->localizedString("en", "", "Other"), "en");
    // The first four bytes are the catalog magic number in little-endian order, but the file ends
    // after 10 bytes, inside the count at offset 8.
    folder.write("Contents/Resources/locale/de/LC_MESSAGES/Broken.mo", "\xde\x12\x04\x95 short");
    EXPECT_EQ(bundle->localizedString("en", "", "Broken"), "en");
}

TEST(MainBundleTest, UnbundledProgramsUseTheirDirectoryAndHaveNoStrings) {
    if (std::getenv("QV_MAIN_BUNDLE") != nullptr) GTEST_SKIP() << "QV_MAIN_BUNDLE names a bundle";
    // German is requested so that an untranslated "en" points to the absent table, not to an
    // absent language.
    ScopedEnvironment language("LANGUAGE", "de");
    ScopedEnvironment lang("LANG", "de_DE.UTF-8");
    const auto executable = std::filesystem::read_symlink("/proc/self/exe");
    const auto bundle = core::Bundle::mainBundle();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->bundlePath(), executable.parent_path().string());
    EXPECT_EQ(bundle->localizedString("en"), "en");
}

TEST(WorkspaceTest, IconsAreTheDesktopsNamesForTheFileType) {
    qv::testsupport::TempDirectory folder;
    const auto names = NSWorkspaceIconForFile(folder.path()).iconNames;
    // The list may hold further names, so only the presence of "folder" is checked.
    EXPECT_NE(std::find(names.begin(), names.end(), "folder"), names.end());
    EXPECT_TRUE(NSWorkspaceIconForFile(folder / "missing").iconNames.empty());
}

}  // namespace
}  // namespace qv::previewservice
