/*
 * Checks the domain that parse errors carry: the main bundle's identifier if its Info.plist has a
 * usable one, else the executable's name. The plist cases install a temporary bundle as the main
 * bundle, provoke a parse failure and read the domain off the error, which covers the path from
 * plist to error.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "qv/core/Bundle.h"
#include "support/TestSupport.h"
#include "testsupport/TempDirectory.h"
#include "xml/ErrorDomain.h"
#include "xml/XMLDocument.h"

namespace qv::preview {
namespace {

// The domain a parse failure reports while the main bundle has the given Info.plist.
std::string domainInBundleWith(std::string_view infoPlist) {
    qv::testsupport::TempDirectory bundle;
    std::filesystem::create_directories(bundle / "Contents");
    qv::testsupport::writeFile(bundle / "Contents/Info.plist", testing::bytesOf(infoPlist));
    core::Bundle::setMainBundle(core::Bundle::bundleWithPath(bundle.path()));
    std::optional<core::Error> error;
    XMLDocument::parseDocument(testing::bytesOf("<unclosed>"), &error);
    // The main bundle is shared by the whole process, so it is reset before the directory goes and
    // before a later test expects no bundle.
    core::Bundle::setMainBundle(nullptr);
    return error ? error->domain() : "(no error)";
}

TEST(ErrorDomain, IsTheMainBundlesIdentifierElseTheExecutablesName) {
    // The cases run in one process and expect different domains, so a domain remembered from the
    // first case would fail the second.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
         "<key>CFBundleName</key><string>Viewer</string>"
         "<key>CFBundleIdentifier</key><string>org.example.viewer</string></dict></plist>",
         "org.example.viewer"},
        {"<plist><dict><key>CFBundleIdentifier</key><integer>3</integer></dict></plist>", "preview_xml_tests"},
        {"<plist><dict><key>CFBundleIdentifier</key><string></string></dict></plist>", "preview_xml_tests"},
        {"<plist><dict><key>CFBundleName</key><string>x</string></dict></plist>", "preview_xml_tests"},
    };
    for (const auto& [plist, domain] : cases) EXPECT_EQ(domainInBundleWith(plist), domain) << plist;
}

TEST(ErrorDomain, OutsideABundleTheExecutableNamesTheDomain) {
    if (std::getenv("QV_MAIN_BUNDLE") != nullptr) GTEST_SKIP() << "QV_MAIN_BUNDLE names a bundle";
    EXPECT_EQ(errorDomain(), "preview_xml_tests");
}

}  // namespace
}  // namespace qv::preview
