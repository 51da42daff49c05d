/*
 * Tests how appearance names are formed, where colours come from and how they reach style sheets.
 * The first tests use the plain manager; the fixture then feeds hand-written dictionaries to the
 * web view's manager, and the last test uses the kit's own files. A change of appearance or window
 * state takes effect on colours at the next reset, so tests call reset before they look. Desktop
 * overrides outlive a single manager, so the tests that set them clear them at the end.
 */
#include <QVKit/QVAppearanceManager.h>
#include <QVKit/QVWebViewAppearanceManager.h>

#include <gtest/gtest.h>

#include <qv/foundation/DesktopSettings.h>
#include <qv/ui/Application.h>

#include "testsupport/Files.h"
#include "testsupport/TempDirectory.h"

namespace qv::kit {
namespace {

TEST(QVAppearanceManager, FullNamesJoinTheAppearanceAndTheWindowState) {
    // The name must be recognised as a dark appearance; merely containing "Dark" is not enough.
    EXPECT_TRUE(QVAppearanceManager::isDark("DarkAqua"));
    EXPECT_FALSE(QVAppearanceManager::isDark("VibrantDark"));

    QVAppearanceManager manager;
    manager.setAppearance("Aqua");
    // A new manager counts as active without setActive being called.
    EXPECT_EQ(manager.appearanceName(), "AquaActive");
    manager.setAppearance("DarkAqua");
    manager.setActive(false);
    EXPECT_EQ(manager.appearanceName(), "DarkAquaInactive");
}

// The override is changed under a living manager to show that no earlier answer is remembered. A
// fixed name then hides the application's, and clearing it brings back the light one still in
// force.
TEST(QVAppearanceManager, WithoutAFixedAppearanceTheApplicationsIsReadAnewEachTime) {
    QVAppearanceManager manager;
    qv::foundation::setDesktopColorSchemeOverride(qv::foundation::DesktopColorScheme::PreferDark);
    EXPECT_EQ(manager.appearance(), "DarkAqua");
    qv::foundation::setDesktopColorSchemeOverride(qv::foundation::DesktopColorScheme::PreferLight);
    EXPECT_EQ(manager.appearanceName(), "AquaActive");
    manager.setAppearance("Graphite");
    EXPECT_EQ(manager.appearance(), "Graphite");
    manager.setAppearance(std::nullopt);
    EXPECT_EQ(manager.appearance(), "Aqua");
    qv::foundation::setDesktopColorSchemeOverride(std::nullopt);
    // Lets the shared application notice that the override is gone, so later tests do not start
    // from a stale appearance.
    qv::ui::Application::shared().appearanceMayHaveChanged();
}

// A manager in a fixed appearance, reading only the dictionaries given.
class ColorDictionaries : public ::testing::Test {
protected:
    std::shared_ptr<QVWebViewAppearanceManager> managerWith(std::initializer_list<std::string> files) {
        auto manager = QVWebViewAppearanceManager::init();
        manager->setAppearance("Aqua");
        // Removes the kit's own dictionary, which a new manager lists from the start. This has to
        // happen before the first reset, when the listed files are read.
        manager->colorDictionaries().clear();
        for (const auto& file : files) manager->loadColorDictionary(myDirectory / file);
        return manager;
    }
    std::string cssColor(QVWebViewAppearanceManager& manager, const std::string& name) {
        const auto found = manager.colors().find(name);
        // The marker tells a colour that is absent from one that is present with any CSS text.
        return found == manager.colors().end() ? "(none)" : found->second.cssColor();
    }

    qv::testsupport::TempDirectory myDirectory;
};

// Covers a bare name, a full name with the window state, and a dark section that lacks linkColor
// on purpose, so a test can see what happens to a missing colour.
const char* const firstDictionary = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>Aqua</key><dict><key>textColor</key><string>black</string><key>controlColor</key><string>red</string>
                       <key>linkColor</key><string>blue</string></dict>
  <key>AquaInactive</key><dict><key>linkColor</key><string>gray</string></dict>
  <key>DarkAqua</key><dict><key>textColor</key><string>white</string></dict>
</dict></plist>)";

// Repeats one colour of an existing section, to show that files merge colour by colour: textColor
// becomes #111 while controlColor stays red.
const char* const secondDictionary = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>Aqua</key><dict><key>textColor</key><string>#111</string></dict>
</dict></plist>)";

TEST_F(ColorDictionaries, FullNamesWinOverBareNamesWhichWinOverDerivedColoursAndLaterFilesWin) {
    myDirectory.write("first.plist", firstDictionary);
    myDirectory.write("second.plist", secondDictionary);
    myDirectory.write("broken.plist", "<plist><dict><key>Aqua</key>");
    myDirectory.write("array.plist", R"(<plist version="1.0"><array/></plist>)");
    // The missing, broken and array files stand between the two good ones, so the test also shows
    // that a bad file does not stop later ones from being read.
    auto manager = managerWith({"first.plist", "missing.plist", "broken.plist", "array.plist", "second.plist"});
    manager->reset();
    EXPECT_EQ(cssColor(*manager, "textColor"), "#111");      // the later file
    EXPECT_EQ(cssColor(*manager, "controlColor"), "red");    // the dictionary over the derived colour
    EXPECT_EQ(cssColor(*manager, "linkColor"), "blue");      // AquaInactive applies while inactive only
    EXPECT_NE(cssColor(*manager, "shadowColor"), "(none)");  // derived colours are always there
    // Three sections from the first file: Aqua, AquaInactive and DarkAqua. The second file's Aqua
    // joins the existing one and adds none.
    EXPECT_EQ(manager->appearanceColors().size(), 3u);

    // The full name is now AquaInactive, whose linkColor takes precedence over the blue of the
    // bare Aqua section.
    manager->setActive(false);
    manager->reset();
    EXPECT_EQ(cssColor(*manager, "linkColor"), "gray");
    manager->setActive(true);
    manager->reset();
    EXPECT_EQ(cssColor(*manager, "linkColor"), "blue");

    // Colours are never emptied: switching to an appearance without a colour keeps the old one.
    manager->setAppearance("DarkAqua");
    manager->reset();
    EXPECT_EQ(cssColor(*manager, "textColor"), "white");
    EXPECT_EQ(cssColor(*manager, "linkColor"), "blue");
}

// The second file would turn textColor to #111 if it were read; black shows that the first reset
// settled the contents. The file is still listed, and a missing path is not, hence two entries.
TEST_F(ColorDictionaries, FilesAddedAfterTheFirstResetAreNotRead) {
    myDirectory.write("first.plist", firstDictionary);
    myDirectory.write("second.plist", secondDictionary);
    auto manager = managerWith({"first.plist"});
    manager->reset();
    manager->loadColorDictionary(myDirectory / "second.plist");
    manager->loadColorDictionary(std::nullopt);
    manager->reset();
    EXPECT_EQ(cssColor(*manager, "textColor"), "black");
    EXPECT_EQ(manager->colorDictionaries().size(), 2u);
}

TEST_F(ColorDictionaries, ThePlaceholdersOfKnownColoursAreReplacedEverywhereOthersStay) {
    // Set before the manager computes its colours, so the expected numbers do not depend on the
    // desktop running the test.
    qv::foundation::setDesktopAccentColorOverride("teal");
    // With no dictionaries, controlColor can come from the derived colours alone.
    auto manager = managerWith({});
    manager->reset();
    const auto formatted = manager->formatCSSData(
        qv::testsupport::bytesOf("a { color: <controlColor>; border: 1px solid <controlColor>; }\n"
                                 "b { color: <unknownColor>; background: <ControlColor>; }"));
    ASSERT_TRUE(formatted);
    EXPECT_EQ(std::string(formatted->begin(), formatted->end()),
              "a { color: rgba(33,144,164,1.000000); border: 1px solid rgba(33,144,164,1.000000); }\n"
              "b { color: <unknownColor>; background: <ControlColor>; }");
    // These two bytes are not valid UTF-8, so no style sheet comes back at all.
    EXPECT_EQ(manager->formatCSSData(qv::testsupport::bytesOf("\xff\xfe")), std::nullopt);
    qv::foundation::setDesktopAccentColorOverride(std::nullopt);
}

TEST(QVWebViewAppearanceManager, TheKitsOwnDictionaryComesFirstAndColoursEveryPlaceholderOfItsStyleSheet) {
    QVWebViewAppearanceManager manager;
    ASSERT_EQ(manager.colorDictionaries().size(), 1u);
    EXPECT_TRUE(manager.colorDictionaries().front().ends_with("/QVWebViewColorsMac.plist"));
    // The style sheet is looked up in the dictionary's own folder, so the test relies on the two
    // files being installed side by side.
    const std::string styleSheet = qv::testsupport::readFile(
        manager.colorDictionaries().front().substr(0, manager.colorDictionaries().front().rfind('/')) +
        "/MacUIStyles.css");
    // Runs all four combinations of appearance and window state, since a colour may be defined for
    // some of them and not for others.
    for (const char* appearance : {"Aqua", "DarkAqua"}) {
        for (bool active : {true, false}) {
            manager.setAppearance(appearance);
            manager.setActive(active);
            manager.reset();
            const auto formatted = manager.formatCSSData(qv::testsupport::bytesOf(styleSheet));
            ASSERT_TRUE(formatted);
            const std::string text(formatted->begin(), formatted->end());
            // A placeholder that was filled in is gone, so a remaining "Color>" means a name
            // without a colour. The message names the combination that failed.
            EXPECT_EQ(text.find("Color>"), std::string::npos) << manager.appearanceName();
        }
    }
}

}  // namespace
}  // namespace qv::kit
