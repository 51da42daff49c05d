/*
 * Exercises the registry that answers a page's requests for resources: registration, lookup,
 * removal, enumeration and the answers built from a result. The registry keeps two tables keyed by
 * path, a plain one and a formatted one; lookup prefers the formatted one, while enumeration walks
 * the plain one. Bodies are compared as text, which shows which registration has won. The last
 * test needs a message compiler at build time and sets up a host bundle with a German catalogue.
 */
#include <QVKit/QVWebViewDataSource.h>

#include <gtest/gtest.h>

#include <qv/core/Bundle.h>

#include <filesystem>

#include "testsupport/Files.h"
#include "testsupport/RunProgram.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/TempDirectory.h"

namespace qv::kit {
namespace {

using qv::testsupport::bytesOf;

// A null resource becomes "(none)", so a failed lookup can stand in the same table of expectations
// as a body. No test body may therefore be that text.
std::string bodyOf(const std::shared_ptr<const QVWebViewResource>& resource) {
    return resource ? std::string(resource->data().begin(), resource->data().end()) : "(none)";
}

TEST(QVWebViewDataSource, LookupTriesThePathThenOnceWithoutItsLeadingSlash) {
    QVWebViewDataSource registry;
    registry.addResource(bytesOf("page"), "page.html", "text/html");
    registry.addResource(bytesOf("style"), "/css/USStyles.css", "text/css", true);
    // "/a" and "a" are separate keys; paths are stored as given, without adding or dropping a
    // slash.
    registry.addResource(bytesOf("one"), "/a", "text/plain");
    registry.addResource(bytesOf("plain a"), "a", "text/plain");
    registry.addResource(bytesOf("first"), "/twice", "text/plain");
    registry.addResource(bytesOf("second"), "/twice", "text/plain");
    registry.addResource(bytesOf("shadowed"), "/both", "text/plain");
    registry.addFormattedResource(QVWebViewResource::initWithPath("/both", bytesOf("formatted"), "text/plain", false));
    // The body "/x" is stored under "x". A request for "//x" is shortened to "/x", which is not a
    // key, and only a second shortening would find this entry.
    registry.addResource(bytesOf("/x"), "x", "text/plain");
    registry.addFormattedResource(QVWebViewResource::initWithPath("/y", bytesOf("formatted /y"), "text/plain", false));

    const std::pair<const char*, const char*> cases[] = {
        {"/page.html", "page"},           // registered without the slash
        {"page.html", "page"},            //
        {"css/USStyles.css", "(none)"},   // a slash is never added
        {"/css/USStyles.css", "style"},   //
        {"/CSS/USStyles.css", "(none)"},  // case-sensitive
        {"/twice", "second"},             // the later registration wins
        {"/both", "formatted"},           // the formatted table wins
        {"/a", "one"},                    // the exact key before the shortened one
        {"//x", "(none)"},                // one slash only
        {"/y", "formatted /y"},
    };
    for (const auto& [path, body] : cases) EXPECT_EQ(bodyOf(registry.resourceForPath(path)), body) << path;

    // Removal takes the exact key, so the next lookup of "/a" misses and falls back to the
    // shortened "a".
    registry.removeResource("/a");
    EXPECT_EQ(bodyOf(registry.resourceForPath("/a")), "plain a");  // "a" stays
    registry.removeResource("/both");
    EXPECT_EQ(bodyOf(registry.resourceForPath("/both")), "(none)");  // gone from both tables
    // Removing a path that was never registered is allowed and does nothing.
    registry.removeResource("/never");
}

TEST(QVWebViewDataSource, AbsentPartsAndUnreadableFilesAddNothing) {
    qv::testsupport::TempDirectory directory;
    QVWebViewDataSource registry;
    registry.addResource(bytesOf("kept"), "/kept", "text/plain");
    registry.addResource(std::nullopt, "/no-data", "text/plain");
    registry.addResource(bytesOf("x"), std::nullopt, "text/plain");
    registry.addResource(bytesOf("x"), "/no-type", std::nullopt);
    // The path is already taken, so this also shows that a file that cannot be read does not
    // replace or erase the earlier entry.
    registry.addFileResource(directory / "missing.css", "/kept", "text/css");
    registry.addFileResource(directory.write("real.css", "body {}"), "/real.css", "text/css", true);

    const auto table = registry.resources();
    // Checked with ASSERT because the at() calls below throw when a path is not in the table.
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(bodyOf(table.at("/kept")), "kept");
    EXPECT_EQ(table.at("/kept")->MIMEType(), "text/plain");
    EXPECT_EQ(bodyOf(table.at("/real.css")), "body {}");
    EXPECT_TRUE(table.at("/real.css")->dynamic());
    EXPECT_TRUE(registry.formattedResources().empty());
}

TEST(QVWebViewDataSource, EnumerationVisitsTheFirstTableOnlyAndMayChangeTheRegistry) {
    QVWebViewDataSource registry;
    registry.addResource(bytesOf("1"), "/b", "text/plain");
    registry.addResource(bytesOf("2"), "/a", "text/plain");
    registry.addFormattedResource(QVWebViewResource::initWithPath("/f", bytesOf("3"), "text/plain", false));
    std::vector<std::string> seen;
    // The callback removes the very entry it is visiting, after its path has been recorded. The
    // walk must still reach the other entry and must not skip or repeat one.
    registry.enumerateResources([&](const QVWebViewResource& resource) {
        seen.push_back(resource.path());
        registry.removeResource(resource.path());
    });
    // The order is that of the paths, not of registration: "/b" was added first. "/f" is in the
    // formatted table and is not visited.
    EXPECT_EQ(seen, (std::vector<std::string>{"/a", "/b"}));
    EXPECT_TRUE(registry.resources().empty());
    // An empty callback is accepted and ignored.
    registry.enumerateResources(nullptr);
}

TEST(QVWebViewDataSource, AnswersCarryNoStoreForDynamicResourcesAndA404ForMissingOnes) {
    const auto dynamic = QVWebViewResource::initWithPath("/css/USStyles.css", {}, "text/css", true);
    const auto fixed = QVWebViewResource::initWithPath("/scripts/QVWebView.js", {}, "application/javascript", false);
    EXPECT_EQ(QVWebViewDataSource::headerFieldsForResource(*dynamic),
              (std::map<std::string, std::string>{{"Cache-Control", "no-store"}}));
    EXPECT_TRUE(QVWebViewDataSource::headerFieldsForResource(*fixed).empty());

    const auto error = QVWebViewDataSource::resourceNotFoundError("/css/Missing.css");
    EXPECT_EQ(error.code(), 404);
    EXPECT_FALSE(error.domain().empty());
    // string() yields a pointer that is null when the value holds no text, so it is checked before
    // it is read.
    const auto* description = error.userInfo().at(qv::web::NSLocalizedDescriptionKey).string();
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(*description, "Resource not found: /css/Missing.css");
}

#ifdef QVKIT_TEST_MSGFMT
// Built only where QVKIT_TEST_MSGFMT is defined, since the catalogue has to be compiled by that
// program while the test runs.
TEST(QVWebViewDataSource, TheNotFoundMessageIsTheHostsTranslationInItsDomain) {
    qv::testsupport::TempDirectory directory;
    const std::string contents = directory / "Host.app/Contents";
    const std::string messages = contents + "/Resources/locale/de/LC_MESSAGES";
    // Makes the whole chain of directories at once, including Contents, before the property list
    // and the compiled catalogue are put there.
    std::filesystem::create_directories(messages);
    qv::testsupport::writeFile(contents + "/Info.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>CFBundleIdentifier</key><string>org.example.Host</string></dict></plist>
)");
    // The entry with the empty msgid is the catalogue's header and declares the character set. The
    // other msgid has to match the source message exactly, placeholder included, or the lookup
    // would return the English text.
    qv::testsupport::writeFile(directory / "Localizable.po", R"(msgid ""
msgstr "Content-Type: text/plain; charset=UTF-8\n"

msgid "Resource not found: %@"
msgstr "Ressource nicht gefunden: %@"
)");
    ASSERT_EQ(qv::testsupport::runProgram(
                  {QVKIT_TEST_MSGFMT, "-o", messages + "/Localizable.mo", directory / "Localizable.po"})
                  .exitStatus,
              0);
    // By gettext's rules LANGUAGE chooses the translation but is ignored in the C locale, so both
    // variables are set, and before the message is looked up.
    const qv::testsupport::ScopedEnvironment locale("LC_ALL", "de_DE.UTF-8");
    const qv::testsupport::ScopedEnvironment language("LANGUAGE", "de");
    qv::core::Bundle::setMainBundle(qv::core::Bundle::bundleWithPath(directory / "Host.app"));
    const auto error = QVWebViewDataSource::resourceNotFoundError("qvtp://source/x.css");
    // The main bundle is shared by the process, so it is reset as soon as the error has been made;
    // the error keeps its domain and text without it.
    qv::core::Bundle::setMainBundle(nullptr);
    EXPECT_EQ(error.domain(), "org.example.Host");
    EXPECT_EQ(error.userInfo().at(qv::web::NSLocalizedDescriptionKey),
              qv::core::Value("Ressource nicht gefunden: qvtp://source/x.css"));
}
#endif

}  // namespace
}  // namespace qv::kit
