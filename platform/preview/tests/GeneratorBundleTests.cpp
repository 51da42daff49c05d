/*
 * Checks how a generator bundle on disk is read, how its shared object is loaded and asked for a
 * preview, and how a report without a preview is explained. Bundles are built in a fresh temporary
 * directory from a property list assembled as text, so a case can break one part and keep the rest
 * valid. Opening a bundle comes first and yields the description that the host then loads.
 * Failures are matched by a fragment of their text, so rewording a message in the service can
 * break a case here.
 */
#include <gtest/gtest.h>

#include "GeneratorBundle.h"
#include "GeneratorHost.h"
#include "ReportDiagnosis.h"
#include "testsupport/TempDirectory.h"

namespace qv::previewservice {
namespace {

// Compared as text with the parsed identifier further down, so it has to stay in the upper-case
// form that string() gives.
constexpr const char* kFactoryID = "612190DE-E898-4733-A7A7-C072010A186D";

// The arguments are pasted in unescaped: the executable as plain text, the two tables as
// ready-made XML keys and values. The content type is fixed, so a test that checks it has to
// expect org.example.report.
std::string infoPlist(const std::string& executable, const std::string& typeTable, const std::string& factoryTable) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>CFBundleExecutable</key><string>" +
           executable +
           "</string>"
           "<key>CFPlugInTypes</key><dict>" +
           typeTable +
           "</dict>"
           "<key>CFPlugInFactories</key><dict>" +
           factoryTable +
           "</dict>"
           "<key>CFBundleDocumentTypes</key><array><dict><key>LSItemContentTypes</key>"
           "<array><string>org.example.report</string></array></dict></array>"
           "</dict></plist>\n";
}

// This table leads from the generator type to factory identifiers, and kFactoryTable leads from an
// identifier to a function name. The two join on kFactoryID, so a case that swaps one table has to
// keep that key or lose the link.
const std::string kGeneratorTypeTable =
    std::string("<key>5E2D9680-5022-40FA-B806-43349622E5B9</key><array><string>") + kFactoryID + "</string></array>";
const std::string kFactoryTable = std::string("<key>") + kFactoryID + "</key><string>MakeGenerator</string>";

TEST(GeneratorBundleTest, ReadsTheFactoryForTheGeneratorType) {
    qv::testsupport::TempDirectory bundle;
    bundle.write("Contents/Info.plist", infoPlist("Gen.so", kGeneratorTypeTable, kFactoryTable));
    const auto opened = GeneratorBundle::open(bundle.path());
    ASSERT_TRUE(opened) << opened.error().description();
    const GeneratorBundle& info = *opened;
    // The plist gives only the file name; the reader has to put Contents/Linux in front of it.
    EXPECT_EQ(info.executablePath, bundle / "Contents/Linux/Gen.so");
    // An assertion, because the next lines index element 0 and must not run on an empty list.
    ASSERT_EQ(info.generatorFactories.size(), 1u);
    EXPECT_EQ(info.generatorFactories[0].factoryID.string(), kFactoryID);
    EXPECT_EQ(info.generatorFactories[0].functionName, "MakeGenerator");
    EXPECT_EQ(info.contentTypes, std::vector<std::string>{"org.example.report"});
}

// Each row spoils one part of a bundle and names the fragment its error must contain. The block
// after the loop is the counterpart: a bundle that looks mismatched but has to open.
TEST(GeneratorBundleTest, RefusesBundlesThatCannotServeAsGenerators) {
    const std::string lowerFactory = "612190de-e898-4733-a7a7-c072010a186d";
    const struct {
        const char* what;
        std::string plist;
        const char* message;
    } cases[] = {
        {"no Info.plist", "", "cannot read"},
        {"not a plist", "garbage", "is not a property list dictionary"},
        {"executable outside the bundle", infoPlist("../../evil.so", kGeneratorTypeTable, kFactoryTable),
         "CFBundleExecutable"},
        {"other type only",
         infoPlist("Gen.so", "<key>00000000-0000-0000-0000-000000000001</key><array/>", kFactoryTable),
         "registers no factory"},
        {"factory without function", infoPlist("Gen.so", kGeneratorTypeTable, ""), "names no factory function"},
        {"function is not a symbol name",
         infoPlist("Gen.so", kGeneratorTypeTable, std::string("<key>") + kFactoryID + "</key><string>a b</string>"),
         "names no factory function"},
    };
    for (const auto& c : cases) {
        qv::testsupport::TempDirectory bundle;
        // An empty string means that no Info.plist is written at all, not that an empty one is.
        if (!c.plist.empty()) bundle.write("Contents/Info.plist", c.plist);
        const auto opened = GeneratorBundle::open(bundle.path());
        ASSERT_FALSE(opened) << c.what;
        EXPECT_EQ(opened.error().domain(), PreviewHostErrorDomain) << c.what;
        EXPECT_NE(opened.error().text().find(c.message), std::string::npos) << c.what << ": " << opened.error().text();
    }
    // Identifier case differs between the tables: still the same factory.
    qv::testsupport::TempDirectory bundle;
    // The type table gets the lower-case spelling while kFactoryTable keeps the upper-case one, so
    // joining the tables by raw text would find no function and fail here.
    bundle.write("Contents/Info.plist", infoPlist("Gen.so",
                                                  "<key>5E2D9680-5022-40FA-B806-43349622E5B9</key><array><string>" +
                                                      lowerFactory + "</string></array>",
                                                  kFactoryTable));
    EXPECT_TRUE(GeneratorBundle::open(bundle.path()));
}

TEST(GeneratorHostTest, ALoaderFailureSaysWhichFile) {
    qv::testsupport::TempDirectory bundle;
    bundle.write("Contents/Info.plist", infoPlist("Gen.so", kGeneratorTypeTable, kFactoryTable));
    bundle.write("Contents/Linux/Gen.so", "not an object file");
    // Opening has to succeed although Gen.so holds plain text: the contents of the executable
    // matter only once load() runs.
    const GeneratorBundle info = GeneratorBundle::open(bundle.path()).value();
    const auto loaded = GeneratorHost::load(info);
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.error().text().find("cannot load " + info.executablePath.string()), std::string::npos);
}

// A generator can fail while it is loaded or only when it is asked for a preview. The test accepts
// either stage and checks the message of the one that failed.
TEST(GeneratorHostTest, SaysWhenAGeneratorCannotBeReached) {
    const struct {
        const char* function;
        const char* message;
    } cases[] = {
        {"NoSuchFunction", "exports none of the factory functions"},
        {"MakeNothing", "the factory made no generator instance"},
        {"MakeDeafInstance", "offers no generator interface"},
    };
    for (const auto& c : cases) {
        qv::testsupport::TempDirectory bundle;
        bundle.write("Contents/Info.plist",
                     infoPlist("Broken.so", kGeneratorTypeTable,
                               std::string("<key>") + kFactoryID + "</key><string>" + c.function + "</string>"));
        // copy_file does not create parent directories, so this has to come first.
        std::filesystem::create_directories(bundle / "Contents/Linux");
        // The same library serves all three rows; only the function name in the plist decides
        // which failure is met.
        std::filesystem::copy_file(QV_BROKEN_GENERATORS, bundle / "Contents/Linux/Broken.so");
        const auto loaded = GeneratorHost::load(GeneratorBundle::open(bundle.path()).value());
        std::string message;
        if (loaded) {
            // The expected errors concern the generator, so they have to appear even though this
            // report does not exist.
            const auto url = foundation::URL::fileURLWithPath("/nonexistent/report.xml.gz");
            const auto generated = loaded->generatePreview(url, "org.example.report");
            ASSERT_FALSE(generated) << c.function;
            message = generated.error().text();
        } else {
            message = loaded.error().text();
        }
        EXPECT_NE(message.find(c.message), std::string::npos) << c.function << ": " << message;
    }
}

TEST(ReportDiagnosisTest, SaysWhatTheHostCanSeeOfAReport) {
    qv::testsupport::TempDirectory folder;
    // The damaged row passes a length of 4 because its fourth byte is NUL; without it the string
    // would end after three bytes, like the short row. With the 30 letters it is 34 bytes, enough
    // to pass the ten-byte gzip header. The first data byte, 0x78, then announces a stored block
    // whose length and complement both read 0x7878, which cannot match.
    const struct {
        const char* name;
        std::string content;
        const char* message;
    } cases[] = {
        {"plain.xml", "<?xml version=\"1.0\"?><report/>", "is plain XML"},
        {"text.txt", "hello", "is not gzip-compressed"},
        {"short.gz", "\x1f\x8b\x08", "is cut short"},
        {"damaged.gz", std::string("\x1f\x8b\x08\x00", 4) + std::string(30, 'x'), "compressed data is damaged"},
    };
    for (const auto& c : cases) {
        const auto path = folder.write(c.name, c.content);
        EXPECT_NE(explainMissingPreview(path).find(c.message), std::string::npos) << c.name;
    }
    // The folder is shared by the rows above, but none of them writes this name.
    EXPECT_NE(explainMissingPreview(folder / "missing.gz").find("no such file"), std::string::npos);
    EXPECT_NE(explainMissingPreview(folder.path()).find("is a directory"), std::string::npos);
}

}  // namespace
}  // namespace qv::previewservice
