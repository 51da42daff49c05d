/*
 * Exercises bundle lookup, resource paths and localized strings on an application tree written to
 * a temporary directory. The StagedBundle fixture builds that tree, with a compiled German
 * catalog, before each of its tests. Results depend on the locale variables and on QV_MAIN_BUNDLE,
 * so the tests pin these for a scope. Main bundle discovery by location runs in a separate probe
 * program, because it depends on where the executable lies; the overrides are checked in this
 * process.
 */
#include "qv/core/Bundle.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "CatalogCompiler.h"
#include "testsupport/Files.h"
#include "testsupport/RunProgram.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/TempDirectory.h"

namespace qv::core {
namespace {

using qv::testsupport::ScopedEnvironment;
using qv::testsupport::TempDirectory;

constexpr const char* infoPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>CFBundleIdentifier</key><string>org.example.testapp</string>
<key>CFBundleName</key><string>TestApp</string>
</dict></plist>
)";

// The entry with the empty msgid is the gettext header and names the charset. "Untranslated" has
// an empty msgstr on purpose, so that the fallback to the key can be tested for an entry that is
// present but has no text.
constexpr const char* germanCatalog = R"(msgid ""
msgstr "Content-Type: text/plain; charset=UTF-8\n"

msgid "Failed to %@. %@"
msgstr "Fehler beim %@. %@"

msgid "Unknown"
msgstr "Unbekannt"

msgid "Untranslated"
msgstr ""
)";

// App.app with Info.plist, resources, a German main table and a
// language folder.
class StagedBundle : public ::testing::Test {
protected:
    // myRoot is set first because the catalog's output path is built from it. If the catalog
    // cannot be compiled, the fatal assertion keeps the test body from running.
    void SetUp() override {
        myRoot = myDirectory / "App.app";
        myDirectory.write("App.app/Contents/Info.plist", infoPlist);
        myDirectory.write("App.app/Contents/Resources/QVWebView.js", "// script");
        myDirectory.write("App.app/Contents/Resources/css/MacUIStyles.css", "body {}");
        myDirectory.write("App.app/Contents/Resources/de.lproj/Only.txt", "de");
        myDirectory.write("App.app/Contents/Resources/en.lproj/Only.txt", "en");
        // Lies beside App.app, exactly where "../../../outside.txt" leads from Contents/Resources.
        // The file exists, so a lookup that finds nothing there has refused the path rather than
        // missed the file.
        myDirectory.write("outside.txt", "secret");
        ASSERT_TRUE(testing::compileCatalog(myDirectory, germanCatalog,
                                            myRoot + "/Contents/Resources/locale/de/LC_MESSAGES/Localizable.mo"));
    }

    TempDirectory myDirectory;
    std::string myRoot;
};

TEST_F(StagedBundle, InformationDictionaryAndResources) {
    // The trailing slash must vanish from bundlePath(), and the path without it must yield the
    // very same object.
    const auto bundle = Bundle::bundleWithPath(myRoot + "/");
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->bundlePath(), myRoot);
    EXPECT_EQ(Bundle::bundleWithPath(myRoot), bundle);  // one object per path
    EXPECT_EQ(bundle->bundleIdentifier(), "org.example.testapp");
    ASSERT_NE(bundle->objectForInfoDictionaryKey("CFBundleName"), nullptr);
    EXPECT_EQ(*bundle->objectForInfoDictionaryKey("CFBundleName"), Value("TestApp"));

    const std::string resources = myRoot + "/Contents/Resources";
    EXPECT_EQ(bundle->resourcePath(), resources);
    EXPECT_EQ(bundle->pathForResource("QVWebView", "js"), resources + "/QVWebView.js");
    // An extension the name already carries is not added again, so this does not look for
    // QVWebView.js.js; an empty extension takes the name as it stands.
    EXPECT_EQ(bundle->pathForResource("QVWebView.js", "js"), resources + "/QVWebView.js");
    EXPECT_EQ(bundle->pathForResource("QVWebView.js", ""), resources + "/QVWebView.js");
    EXPECT_EQ(bundle->pathForResource("css/MacUIStyles", "css"), resources + "/css/MacUIStyles.css");
    // Four ways to get nothing: no such file, a relative path that climbs out of the resources, an
    // absolute path to a file that exists, and an empty name.
    EXPECT_FALSE(bundle->pathForResource("QVWebView", "css"));
    EXPECT_FALSE(bundle->pathForResource("../../../outside", "txt"));
    EXPECT_FALSE(bundle->pathForResource(myDirectory.path() + "/outside", "txt"));
    EXPECT_FALSE(bundle->pathForResource("", "js"));
    {
        // LANGUAGE is cleared because it would come before LC_ALL. Only.txt exists in the language
        // folders alone, so the result shows which folder was chosen: de_DE reaches de.lproj.
        ScopedEnvironment language("LANGUAGE", nullptr), all("LC_ALL", "de_DE.UTF-8");
        EXPECT_EQ(bundle->pathForResource("Only", "txt"), resources + "/de.lproj/Only.txt");
    }
    // The C locale yields no preferred languages, and the lookup then ends in en.lproj. LANGUAGE
    // needs no override here, as it is ignored in that locale.
    ScopedEnvironment all("LC_ALL", "C");
    EXPECT_EQ(bundle->pathForResource("Only", "txt"), resources + "/en.lproj/Only.txt");
}

TEST_F(StagedBundle, LocalizedStringsFallBackToTheKey) {
    ScopedEnvironment language("LANGUAGE", nullptr), all("LC_ALL", "de_DE.UTF-8");
    const auto bundle = Bundle::bundleWithPath(myRoot);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->localizedString("Failed to %@. %@"), "Fehler beim %@. %@");
    EXPECT_EQ(bundle->localizedString("Unknown", "", "Localizable"), "Unbekannt");
    // An empty translation counts as none, so the key comes back instead of an empty string.
    EXPECT_EQ(bundle->localizedString("Untranslated"), "Untranslated");
    EXPECT_EQ(bundle->localizedString("Not in the table"), "Not in the table");
    // A given default replaces the key as the fallback, while an empty default, as in the next
    // call, still gives the key.
    EXPECT_EQ(bundle->localizedString("Not in the table", "given default"), "given default");
    EXPECT_EQ(bundle->localizedString("Unknown", "", "OtherTable"), "Unknown");
}

TEST_F(StagedBundle, RacingFirstUseMakesOneBundleAndOneTable) {
    // Set before the threads start and restored only after they are joined, since changing the
    // environment while another thread reads it is a data race.
    ScopedEnvironment language("LANGUAGE", nullptr), all("LC_ALL", "de_DE.UTF-8");
    constexpr int threadCount = 8;
    std::vector<std::shared_ptr<Bundle>> bundles(threadCount);
    std::vector<std::shared_ptr<const StringTable>> tables(threadCount);
    std::vector<std::string> texts(threadCount);
    std::vector<std::thread> threads;
    for (int index = 0; index < threadCount; ++index) {
        // The index is captured by value because the loop goes on changing it. Each thread writes
        // only its own slots in vectors sized beforehand, so the results need no lock.
        threads.emplace_back([&, index] {
            bundles[index] = Bundle::bundleWithPath(myRoot);
            tables[index] = bundles[index]->stringTable();
            texts[index] = bundles[index]->localizedString("Unknown");
        });
    }
    for (auto& thread : threads) thread.join();
    for (int index = 0; index < threadCount; ++index) {
        EXPECT_EQ(bundles[index], bundles[0]);
        EXPECT_EQ(tables[index], tables[0]);
        EXPECT_EQ(texts[index], "Unbekannt");
    }
}

TEST(StringTable, PicksTheFirstLanguageWithACatalog) {
    TempDirectory directory;
    const std::string resources = directory / "Resources";
    ASSERT_TRUE(testing::compileCatalog(directory, germanCatalog, resources + "/locale/de/LC_MESSAGES/Help.mo"));
    // fr_FR has no catalog, and de_AT falls back to plain "de", which is the name the table then
    // reports.
    const auto table = StringTable::load(resources, "Help", {"fr_FR", "de_AT", "en"});
    EXPECT_FALSE(table->isEmpty());
    EXPECT_EQ(table->language(), "de");
    EXPECT_EQ(table->localizedString("Unknown"), "Unbekannt");

    // Without a match the result is still a table, an empty one that answers with the key, so
    // callers need no null check.
    const auto none = StringTable::load(resources, "Help", {"fr"});
    EXPECT_TRUE(none->isEmpty());
    EXPECT_EQ(none->localizedString("Unknown"), "Unknown");

    // A file in the right place whose content is no catalog also leaves the table empty.
    directory.write("Resources/locale/it/LC_MESSAGES/Help.mo", "not a catalog at all, just some text");
    EXPECT_TRUE(StringTable::load(resources, "Help", {"it"})->isEmpty());
    EXPECT_TRUE(StringTable::load(resources, "../Help", {"de"})->isEmpty());
}

TEST(StringTable, PreferredLanguagesFollowTheLocaleVariables) {
    // A null member stands for a variable that is not set.
    struct Case {
        const char* language;
        const char* all;
        const char* lang;
        std::vector<std::string> expected;
    };
    // In the second row the LANGUAGE list comes first in its own order, en_GB adds "en" behind it,
    // and LANG follows without its ".UTF-8@euro" ending. In the third, LC_ALL hides LANG, so no
    // German appears.
    const Case cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", {"de_DE", "de"}},
        {"fr:en_GB", nullptr, "de_DE.UTF-8@euro", {"fr", "en_GB", "en", "de_DE", "de"}},
        {nullptr, "pt_BR", "de_DE", {"pt_BR", "pt"}},
        {"fr", "C", "de_DE", {}},  // gettext ignores LANGUAGE in the C locale
        {nullptr, nullptr, nullptr, {}},
    };
    for (const auto& testCase : cases) {
        // LC_MESSAGES is cleared in every row because it ranks between LC_ALL and LANG and a value
        // from outside would displace LANG.
        ScopedEnvironment language("LANGUAGE", testCase.language), all("LC_ALL", testCase.all),
            messages("LC_MESSAGES", nullptr), lang("LANG", testCase.lang);
        EXPECT_EQ(StringTable::preferredLanguages(), testCase.expected)
            << (testCase.language ? testCase.language : "-") << " " << (testCase.lang ? testCase.lang : "-");
    }
}

TEST_F(StagedBundle, FindsTheBundleHoldingALoadedLibrary) {
    const std::string library = myRoot + "/Contents/MacOS/plugin.so";
    std::filesystem::create_directories(std::filesystem::path(library).parent_path());
    // The library is copied into the tree because the lookup goes by where the file holding the
    // address lies; loaded from its build location it would not belong to this bundle.
    std::filesystem::copy_file(TEST_PLUGIN_PATH, library);
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    const void* marker = dlsym(handle, "core_test_plugin_marker");
    ASSERT_NE(marker, nullptr);
    const auto bundle = Bundle::bundleForAddress(marker);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->bundlePath(), myRoot);
    EXPECT_EQ(bundle->bundleIdentifier(), "org.example.testapp");
    // Closed only after the lookup, because marker may no longer point into a loaded library
    // afterwards.
    dlclose(handle);
    EXPECT_FALSE(Bundle::bundleForAddress(nullptr));
}

TEST_F(StagedBundle, MainBundleDiscoveryOrder) {
    // An executable inside the bundle finds it by walking up.
    const std::string probe = myRoot + "/Contents/MacOS/probe";
    std::filesystem::create_directories(std::filesystem::path(probe).parent_path());
    // The same program is run from here and later from its build directory, so only its location
    // differs between the two reports.
    std::filesystem::copy_file(BUNDLE_PROBE_PATH, probe);
    const std::string report = myDirectory / "report.txt";
    {
        // Cleared because a bundle named in the environment would be taken instead of the one
        // found by location.
        ScopedEnvironment noOverride("QV_MAIN_BUNDLE", nullptr);
        ASSERT_EQ(qv::testsupport::runProgram({probe, report}).exitStatus, 0);
    }
    EXPECT_EQ(qv::testsupport::readFile(report), myRoot + "\norg.example.testapp\n");

    // Outside any bundle: the program's directory, without an identifier.
    {
        ScopedEnvironment noOverride("QV_MAIN_BUNDLE", nullptr);
        // The report file can be reused, since the probe opens it for writing and so replaces the
        // first result.
        ASSERT_EQ(qv::testsupport::runProgram({BUNDLE_PROBE_PATH, report}).exitStatus, 0);
    }
    EXPECT_EQ(qv::testsupport::readFile(report),
              std::filesystem::path(BUNDLE_PROBE_PATH).parent_path().string() + "\n(none)\n");

    // The environment names a bundle; an explicit one wins over that.
    ScopedEnvironment named("QV_MAIN_BUNDLE", myRoot.c_str());
    ASSERT_TRUE(Bundle::mainBundle());
    EXPECT_EQ(Bundle::mainBundle()->bundlePath(), myRoot);
    // The path need not exist: the information dictionary is passed in directly. Comparing the
    // pointers below shows that this very object is returned.
    const auto staged = std::make_shared<Bundle>("/nowhere", Dictionary{{"CFBundleIdentifier", Value("org.x")}});
    Bundle::setMainBundle(staged);
    EXPECT_EQ(Bundle::mainBundle(), staged);
    // Null removes the explicit bundle and the environment counts again. It also keeps the made-up
    // bundle from staying set for later tests in this process.
    Bundle::setMainBundle(nullptr);
    EXPECT_EQ(Bundle::mainBundle()->bundlePath(), myRoot);
}

}  // namespace
}  // namespace qv::core
