/*
 * Checks which identifier is read from a bundle's Contents/Info.plist, and which name stands in
 * when there is no bundle. The plist cases build a fresh temporary bundle directory for each text
 * and ask for its identifier, so no case sees another's files.
 */
#include <gtest/gtest.h>

#include "MainBundleIdentifier.h"
#include "support/TestSupport.h"
#include "testsupport/TempDirectory.h"

namespace qv::preview {
namespace {

std::optional<std::string> identifierOfBundleWith(std::optional<std::string_view> infoPlist) {
    qv::testsupport::TempDirectory bundle;
    std::filesystem::create_directories(bundle / "Contents");
    // With nullopt no file is written, so the lookup meets a bundle whose Contents directory is
    // empty.
    if (infoPlist) qv::testsupport::writeFile(bundle / "Contents/Info.plist", testing::bytesOf(*infoPlist));
    return bundleIdentifierAt(bundle.path());
}

TEST(MainBundleIdentifier, ReadsTheIdentifierOfAnXMLPropertyList) {
    EXPECT_EQ(identifierOfBundleWith("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                                     "<key>CFBundleName</key><string>Viewer</string>"
                                     "<key>CFBundleIdentifier</key><string>org.example.viewer</string></dict></plist>"),
              "org.example.viewer");

    // An identifier that is missing, empty or not a string counts as none, just like a plist that
    // cannot be read as XML.
    const std::optional<std::string_view> without[] = {
        std::nullopt,        // no Info.plist
        "bplist00\x01\x02",  // binary form
        "<plist><dict><key>CFBundleIdentifier</key><integer>3</integer></dict></plist>",
        "<plist><dict><key>CFBundleIdentifier</key><string></string></dict></plist>",
        "<plist><dict><key>CFBundleName</key><string>x</string></dict></plist>",
    };
    for (const auto& plist : without) EXPECT_FALSE(identifierOfBundleWith(plist)) << plist.value_or("(none)");
}

TEST(MainBundleIdentifier, OutsideABundleTheExecutableNamesTheDomain) {
    if (std::getenv("QV_MAIN_BUNDLE") != nullptr) GTEST_SKIP() << "QV_MAIN_BUNDLE names a bundle";
    // The expected text is the test executable's own name, so renaming that target breaks this
    // line.
    EXPECT_EQ(mainBundleIdentifier(), "preview_xml_tests");
}

}  // namespace
}  // namespace qv::preview
