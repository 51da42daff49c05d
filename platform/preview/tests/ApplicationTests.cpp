#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/preview/Application.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/TempDirectory.h"

namespace qv::platform {
namespace {

using qv::testsupport::ScopedEnvironment;

class StringTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::filesystem::path folder = myBundle / "Contents/Resources/locale/de/LC_MESSAGES";
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(QV_TEST_CATALOG, folder / "Localizable.mo");
    }
    qv::testsupport::TempDirectory myBundle;
    ScopedEnvironment myAll{"LC_ALL", nullptr};
    ScopedEnvironment myMessages{"LC_MESSAGES", nullptr};
};

TEST_F(StringTableTest, LooksUpTheUsersLanguageAndFallsBackToTheKey) {
    const struct {
        const char* language;
        const char* lang;
        const char* key;
        const char* value;
        const char* expected;
    } cases[] = {
        {"de", nullptr, "en", "", "de"},
        {"fr:de_AT", nullptr, "Report", "", "Bericht"},  // falls through to the bare language
        {nullptr, "de_DE.UTF-8", "en", "", "de"},
        {"de", nullptr, "missing", "", "missing"},
        {"de", nullptr, "missing", "fallback", "fallback"},
        {nullptr, "C", "en", "", "en"},
        {"../../../../de", nullptr, "en", "", "en"},
    };
    for (const auto& c : cases) {
        ScopedEnvironment language("LANGUAGE", c.language);
        ScopedEnvironment lang("LANG", c.lang);
        EXPECT_EQ(bundleLocalizedString(myBundle.path(), c.key, c.value), c.expected)
            << (c.language ? c.language : "") << " " << (c.lang ? c.lang : "") << " " << c.key;
    }
}

TEST_F(StringTableTest, OtherTablesAndDamagedCatalogsGiveTheKey) {
    ScopedEnvironment language("LANGUAGE", "de");
    EXPECT_EQ(bundleLocalizedString(myBundle.path(), "en", "", "Other"), "en");
    myBundle.write("Contents/Resources/locale/de/LC_MESSAGES/Broken.mo", "\xde\x12\x04\x95 short");
    EXPECT_EQ(bundleLocalizedString(myBundle.path(), "en", "", "Broken"), "en");
}

TEST(MainBundleTest, UnbundledProgramsUseTheirDirectoryAndHaveNoStrings) {
    ScopedEnvironment language("LANGUAGE", "de");
    const auto executable = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(mainBundlePath(), executable.parent_path());
    EXPECT_EQ(mainBundleLocalizedString("en", ""), "en");
}

TEST(WorkspaceTest, IconsAreTheDesktopsNamesForTheFileType) {
    qv::testsupport::TempDirectory folder;
    const auto names = NSWorkspaceIconForFile(folder.path()).iconNames;
    EXPECT_NE(std::find(names.begin(), names.end(), "folder"), names.end());
    EXPECT_TRUE(NSWorkspaceIconForFile(folder / "missing").iconNames.empty());
}

}  // namespace
}  // namespace qv::platform
