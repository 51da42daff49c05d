// Errors and failure sentences in a process with a staged main bundle: an identifier and a
// German catalog that translates some of the kit's texts.
#include <QVKit/QVError.h>

#include "testsupport/Files.h"
#include "testsupport/RunProgram.h"
#include "testsupport/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace qv::kit;

namespace {

constexpr const char* stagedIdentifier = "org.example.QVKitTests";

// Made before any test runs, so the kit finds this bundle when it first looks for one.
class StagedMainBundle : public testing::Environment {
public:
    void SetUp() override {
        const std::string contents = myDirectory / "Staged.app/Contents";
        const std::string messages = contents + "/Resources/locale/de/LC_MESSAGES";
        std::filesystem::create_directories(messages);
        qv::testsupport::writeFile(contents + "/Info.plist", std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>CFBundleIdentifier</key><string>)") +
                                                                 stagedIdentifier + "</string></dict></plist>\n");
        qv::testsupport::writeFile(myDirectory / "Localizable.po", R"(msgid ""
msgstr "Content-Type: text/plain; charset=UTF-8\n"

msgid "Failed to %@. %@"
msgstr "%@ ist fehlgeschlagen. %@"

msgid "Unknown"
msgstr "Unbekannt"
)");
        ASSERT_EQ(qv::testsupport::runProgram(
                      {QVKIT_TEST_MSGFMT, "-o", messages + "/Localizable.mo", myDirectory / "Localizable.po"})
                      .exitStatus,
                  0);
        ::setenv("QV_MAIN_BUNDLE", (myDirectory / "Staged.app").c_str(), 1);
        ::setenv("LC_ALL", "de_DE.UTF-8", 1);
        ::setenv("LANGUAGE", "de", 1);
    }

private:
    qv::testsupport::TempDirectory myDirectory;
};

const auto* const stagedBundle = testing::AddGlobalTestEnvironment(new StagedMainBundle);

}  // namespace

TEST(BundleTexts, TranslatedTemplatesAreUsed) {
    EXPECT_EQ(buildErrorString("Laden", "Die Datei fehlt."), "Laden ist fehlgeschlagen. Die Datei fehlt.");
    EXPECT_EQ(QVError::createIn("/src/a.cpp", 1, 3, nullptr).localizedFailureReason(), "Unbekannt");
}

TEST(BundleTexts, UntranslatedTemplatesFallBackToTheKey) {
    EXPECT_EQ(buildFunctionErrorString(-1, "open the file", "open"),
              "Failed to open the file. open() returned error: -1");
}

TEST(BundleTexts, ErrorsTakeTheMainBundleIdentifierAsDomain) {
    EXPECT_EQ(QVError::create("reason", 1).domain(), stagedIdentifier);
    EXPECT_EQ(QVError::createIn("/src/a.cpp", 1, 3, nullptr).domain(), stagedIdentifier);
    // A format is applied as given, never translated.
    const auto error = QVError::createIn("/src/a.cpp", 1, 3, "Unknown");
    EXPECT_EQ(error.domain(), stagedIdentifier);
    EXPECT_EQ(error.localizedFailureReason(), "Unknown");
}
